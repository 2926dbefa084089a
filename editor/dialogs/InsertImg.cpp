/*
 * Clamps the chosen alignment to the entries of ImageAligns, so GetAlign can index the table
 * without a check.
 */
#include "editor/dialogs/InsertImg.h"

#include "model/Vocabulary.h"

#include <algorithm>

namespace zelmora::editor {

void TInsertImg::SetAlignIndex(int index)
{
    alignIndex_ = std::clamp(index, 0, static_cast<int>(ImageAligns.size()) - 1);
}

std::string TInsertImg::GetAlign() const
{
    return std::string(ImageAligns[alignIndex_]);
}

}  // namespace zelmora::editor
