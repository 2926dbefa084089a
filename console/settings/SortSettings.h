#pragma once

#include "console/settings/SettingsObj.h"

#include <string>
#include <string_view>

namespace zelmora::console {

// The sort order of one list: its column and direction, kept in the section "<NAME>_ORDER".
class TCustomSortSettings : public TSettingsObj {
public:
    TCustomSortSettings(std::string_view name, int columnCount, int defaultColumn);

    // A column the list does not have falls back to the default column.
    void SetColumn(int column);
    virtual bool IsValidColumn(int column) const = 0;
    std::string Section() const;

    void SaveToIni(IniFile& ini) const override;
    void LoadFromIni(const IniFile& ini) override;

    int ColumnCount;
    int Column;
    int DefaultColumn;
    bool Ascending = true;
    std::string Name;
};

// A list of the main window: always sorted by one of its columns.
class TSortSettings : public TCustomSortSettings {
public:
    using TCustomSortSettings::TCustomSortSettings;
    bool IsValidColumn(int column) const override { return column >= 0 && column < ColumnCount; }
};

// The results table: -1 leaves the order to the list the table was opened from.
class TRTSortSettings : public TCustomSortSettings {
public:
    using TCustomSortSettings::TCustomSortSettings;
    bool IsValidColumn(int column) const override { return column >= -1 && column < ColumnCount; }
};

}  // namespace zelmora::console
