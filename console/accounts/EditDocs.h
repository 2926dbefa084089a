#pragma once

#include "console/core/DataModule2.h"
#include "console/core/OpenedRecord.h"

#include <string>
#include <vector>

namespace zelmora::console {

// An ordered list of document kinds by key and name.
class TDocList {
public:
    int Add(int key, const std::string& name);
    void Delete(int index);
    int Count() const { return static_cast<int>(items_.size()); }
    const TDocRec& Items(int index) const;
    void Clear() { items_.clear(); }
    void Rename(int index, const std::string& name);
    // Drops the entry with the key, if there is one.
    void Remove(int key);
    const std::vector<TDocRec>& All() const { return items_; }

private:
    std::vector<TDocRec> items_;
};

// The catalogue of document kinds as its dialog edits it: rows with their keys (negative for rows
// not yet stored), the pending inserts and renames in their order, and the stored kinds removed.
// Nothing is written before Save, which writes everything or nothing.
class TEditDocs {
public:
    static constexpr const char* kBlankName = "Не указано название документа";

    explicit TEditDocs(TDataModule2& module) : module_(module) {}

    // Starts a showing from the stored kinds (the "(НЕТ)" row is not listed).
    void Show();
    const TDocList& Rows() const { return rows_; }
    const TDocList& Changes() const { return changes_; }
    const std::vector<int>& Deleted() const { return deleted_; }

    // Appends an empty row under the next temporary key; its index, for editing its caption.
    int Add();
    // A caption edit finished with `text`. A blank text drops a row not yet stored (an added row
    // whose edit was given up) and is refused with kBlankName for a stored one, whose old name stays.
    void EndEdit(int index, const std::string& text);
    void Delete(int index);
    static bool CanEditOrDelete(int selected) { return selected >= 0; }

    // Writes the pending changes in one transaction; on a refusal nothing is stored and everything
    // stays pending, so the administrator can mend it and press OK again. A catalogue another console
    // changed since Show raises ERecordChanged and is not written.
    void Save();
    // After ERecordChanged: the next Save writes the pending changes over the other console's.
    void KeepOwnInput(const ERecordChanged& changed) { opened_.KeepOwnInput(changed); }

private:
    TDataModule2& module_;
    TDocList rows_;
    TDocList changes_;
    std::vector<int> deleted_;
    int nextNewKey_ = -1;
    TOpenedRecord opened_;
};

}  // namespace zelmora::console
