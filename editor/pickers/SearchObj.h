#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::editor {

// The rows a search walks, as the list shows them: cells by row and column, column 0 being the row's
// caption.
class TSearchList {
public:
    virtual ~TSearchList() = default;
    virtual int RowCount() const = 0;
    // A cell the row does not have reads as empty.
    virtual std::string Cell(int row, int column) const = 0;
};

// Whether the text of a field matches the phrase.
using TComparer = std::function<bool(std::string_view text, std::string_view phrase)>;

// "Фраза целиком" asks for the whole text to equal the phrase, not just to hold it; without "Учитывать регистр" both
// sides are upper-cased first, Cyrillic included.
TComparer MakeComparer(bool wholePhrase, bool matchCase);

// One searchable field of a row.
struct TSearchField {
    std::string Caption;
    std::function<bool(int row, std::string_view phrase)> Matcher;
};

// The searchable fields of one kind of row, tested with the comparer the dialog sets.
class TSearchObj {
public:
    virtual ~TSearchObj() = default;
    TSearchObj(const TSearchObj&) = delete;
    TSearchObj& operator=(const TSearchObj&) = delete;

    const std::string& AllCaption() const { return allCaption_; }
    const std::vector<TSearchField>& Fields() const { return fields_; }
    // The entries of the field list: the whole row first, then each field.
    std::vector<std::string> Captions() const;

    void SetComparer(TComparer comparer) { comparer_ = std::move(comparer); }
    // Entry 0 tries every field in order, the first match counting; entry k only field k - 1. An entry
    // outside the list matches nothing.
    bool Matches(int row, int entry, std::string_view phrase) const;

protected:
    explicit TSearchObj(std::string allCaption);
    void AddField(std::string caption, std::function<bool(int row, std::string_view phrase)> matcher);
    bool Compare(std::string_view text, std::string_view phrase) const;

private:
    std::string allCaption_;
    std::vector<TSearchField> fields_;
    TComparer comparer_;
};

}  // namespace zelmora::editor
