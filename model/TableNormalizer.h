#pragma once

#include <libxml/tree.h>

namespace zelmora {

// Brings the tables of a loaded test file to the schema's HTML before it is checked: table
// captions go, rows and cells lose the alignments and character offsets the schema does not know,
// and a cell aligned to the baseline is aligned to the top instead.
void NormalizeTables(xmlNode* root);

}  // namespace zelmora
