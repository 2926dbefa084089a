/*
 * Keeps a list's sort column and direction in an ini section derived from its name, while each
 * subclass decides through IsValidColumn which columns count.
 */
#include "console/settings/SortSettings.h"

#include "platform/IniFile.h"
#include "platform/Utf8Text.h"

namespace zelmora::console {

TCustomSortSettings::TCustomSortSettings(std::string_view name, int columnCount, int defaultColumn)
    : ColumnCount(columnCount), Column(defaultColumn), DefaultColumn(defaultColumn), Name(name)
{
}

void TCustomSortSettings::SetColumn(int column)
{
    Column = IsValidColumn(column) ? column : DefaultColumn;
}

std::string TCustomSortSettings::Section() const { return UpperText(Name) + "_ORDER"; }

void TCustomSortSettings::SaveToIni(IniFile& ini) const
{
    ini.WriteInteger(Section(), "ColumnIndex", Column);
    ini.WriteBool(Section(), "SortOrder", Ascending);
}

void TCustomSortSettings::LoadFromIni(const IniFile& ini)
{
    // Goes through SetColumn so that a stored index out of range, such as 9 for nine columns,
    // becomes DefaultColumn.
    SetColumn(ini.ReadInteger(Section(), "ColumnIndex", DefaultColumn));
    Ascending = ini.ReadBool(Section(), "SortOrder", true);
}

}  // namespace zelmora::console
