/*
 * Edits document kinds in memory and writes them in one go. Show loads the rows and resets the
 * pending changes and the deleted keys; Add, EndEdit and Delete then keep those three in step, and
 * Save hands the last two to SaveDocuments. The sign of a key tells whether a row is stored, which
 * decides what an edit or a deletion leaves to write.
 */
#include "console/accounts/EditDocs.h"

#include "console/core/DataModule2Accounts.h"
#include "platform/Utf8Text.h"

#include <algorithm>

namespace zelmora::console {

int TDocList::Add(int key, const std::string& name)
{
    items_.push_back({key, name});
    return Count() - 1;
}

void TDocList::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw EListError::OutOfBounds(index);
    items_.erase(items_.begin() + index);
}

const TDocRec& TDocList::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError::OutOfBounds(index);
    return items_[static_cast<std::size_t>(index)];
}

void TDocList::Rename(int index, const std::string& name)
{
    // Called only for its bounds check, which throws before the unchecked access below.
    Items(index);
    items_[static_cast<std::size_t>(index)].Name = name;
}

void TDocList::Remove(int key)
{
    std::erase_if(items_, [key](const TDocRec& item) { return item.Id == key; });
}

void TEditDocs::Show()
{
    rows_.Clear();
    changes_.Clear();
    deleted_.clear();
    nextNewKey_ = -1;
    opened_.Open(module_, TRecordKind::Documents);
    for (const TDocRec& document : module_.FillDocuments())
        rows_.Add(document.Id, document.Name);
}

int TEditDocs::Add()
{
    // Keys run -1, -2, -3 within a showing, so unsaved rows stay distinct from each other.
    return rows_.Add(nextNewKey_--, std::string());
}

void TEditDocs::EndEdit(int index, const std::string& text)
{
    const TDocRec row = rows_.Items(index);
    if (Trim(text).empty()) {
        if (row.Id > 0)
            throw Error(kBlankName);
        // Only a new row that was never named is dropped; one named earlier in this showing is
        // refused like a stored one.
        if (row.Name.empty()) {
            Delete(index);
            return;
        }
        throw Error(kBlankName);
    }
    if (text == row.Name)
        return;
    // Removing first leaves one pending entry per key: naming row -1 "A" and then "B" keeps just
    // {-1, "B"}, placed last.
    changes_.Remove(row.Id);
    changes_.Add(row.Id, text);
    rows_.Rename(index, text);
}

void TEditDocs::Delete(int index)
{
    // Read before the row goes, because the index then points at the next row.
    const int key = rows_.Items(index).Id;
    rows_.Delete(index);
    changes_.Remove(key);
    if (key > 0)
        deleted_.push_back(key);
}

void TEditDocs::Save()
{
    opened_.Save(module_, [&] { SaveDocuments(module_, changes_.All(), deleted_); });
    changes_.Clear();
    deleted_.clear();
}

}  // namespace zelmora::console
