#pragma once

#include <libxml/tree.h>

namespace zelmora {

// Puts the working folder and "/" in front of every "src" attribute of the document that holds
// `node` (the whole document, not only below it), so that a page shown from elsewhere finds the
// test's pictures.
void PrefixImageSources(xmlNode* node);

}  // namespace zelmora
