#pragma once

#include "console/core/DataModule2.h"
#include "console/core/OpenedRecord.h"
#include "console/settings/ViewObjectSettings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::console {

class TAppSettins;

// One kind of report text and the copy of its font the dialog edits.
struct TFontCategory {
    std::string Caption;
    TReportFont Font;
};

// The font categories of one report, with the one whose font the dialog shows.
class TFontGroup {
public:
    std::vector<TFontCategory> Categories;
    int Selected = 0;

    TReportFont& Current() { return Categories.at(Selected).Font; }
    const TReportFont& Current() const { return Categories.at(Selected).Font; }
    void Select(int index);
    // An entry of the size list ("7" to "30"), by its index.
    void SetSizeItem(int item);
    void SetStyle(bool bold, bool italic, bool underline);
};

// One element of a report, shown as a check of the dialog's field list.
struct TFieldCheck {
    std::string Caption;
    bool Checked = false;
};

// The options dialog's state between two showings: the registration fields and login options of
// the database, and copies of the results table's and the protocol's settings. Nothing is written
// before Ok, and Ok applies the settings only once the database has stored its share.
class TOptions {
public:
    static constexpr int kMinFontSize = 7;
    static constexpr int kMaxFontSize = 30;
    static constexpr int kMaxMarkLimit = 100;
    static constexpr std::string_view kAuto = "Авто";
    static constexpr std::string_view kSample = "АаBbБбФф";

    TOptions(TDataModule2& module, TAppSettins& settings);

    // Reloads everything from the database and the settings; the first font category of each group
    // is selected.
    void Show();

    // The registration grid: row 0 is the header ("Поле", "Видимое", "Обязательное"), then a row per
    // field with its caption in column 0 and "Да"/"Нет" in the two flag columns.
    int GridRows() const { return static_cast<int>(regFields_.size()) + 1; }
    std::string CellText(int row, int column) const;
    // The flag a check cell shows; nothing for the header row and the caption column.
    std::optional<bool> CellCheck(int row, int column) const;
    // Flips the "shown" (column 1) or "required" (column 2) flag of a data row; false, and nothing
    // changed, elsewhere.
    bool ToggleRegField(int row, int column);
    const TRegFieldList& RegFields() const { return regFields_; }

    TLoginOptions LoginOptions;

    std::string TableTitle;
    std::vector<TFieldCheck> TableFields;
    TFontGroup TableFonts;

    // The mark field limit as typed; the box is ticked exactly when the text is a number other than 0.
    const std::string& MarkLimitText() const { return markLimitText_; }
    bool MarkLimitOn() const { return markLimitOn_; }
    void EditMarkLimit(std::string text);
    // Ticking gives a limit of 1 character, clearing none.
    void CheckMarkLimit(bool on);
    // The up-down arrows: one more or one less, within 0 to kMaxMarkLimit.
    void StepMarkLimit(int step);
    // The number of a text, 0 for one that is not a number.
    static int MarkLimit(std::string_view text);

    // "Авто" (the table has no sort order of its own), then the table's field captions.
    std::vector<std::string> SortItems() const;
    int SortItem = 0;
    bool SortAscending = true;
    bool DirectionEnabled() const { return SortItem > 0; }

    std::string ProtocolTitle;
    std::vector<TFieldCheck> ProtocolFields;
    TFontGroup ProtocolFonts;

    // "7" to "30"; the index of a size in it, -1 for a size it does not hold.
    static std::vector<std::string> SizeItems();
    static int SizeItem(int size);

    // Stores the registration flags and the login options in one transaction, then applies the
    // settings and writes wardenry.ini. When the database refuses, the settings stay untouched;
    // a form or options another console changed since Show raise ERecordChanged.
    void Ok();
    // After ERecordChanged: the next Ok writes over the other console's change.
    void KeepOwnInput(const ERecordChanged& changed) { opened_.KeepOwnInput(changed); }

private:
    TDataModule2& module_;
    TAppSettins& settings_;
    TRegFieldList regFields_;
    TOpenedRecord opened_;
    std::string markLimitText_ = "0";
    bool markLimitOn_ = false;
};

}  // namespace zelmora::console
