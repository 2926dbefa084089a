#pragma once

#include "console/settings/SortSettings.h"
#include "console/settings/ViewObjectSettings.h"

#include <cstdint>
#include <string>

namespace zelmora::console {

// The results table: its columns, fonts and title, the mark column's width and its own sort order.
// Kept in RESULTTABLE and RESULTTABLE_ORDER.
class TResultsTableSettings : public TViewObjectSettings {
public:
    TResultsTableSettings();

    void SaveToIni(IniFile& ini) const override;
    void LoadFromIni(const IniFile& ini) override;

    // "ORDER BY" over the element's columns; the table's own sort column, when it has one, wins
    // over the list's.
    std::string GetOrderBy(int elementIndex, bool ascending) const;

    TReportFont TitleFont;
    TReportFont TableHeadFont;
    TReportFont TableFont;
    std::string Title;
    std::int32_t MarkSymbolCnt = 0;
    TRTSortSettings TableSort{"RESULTTABLE", 9, -1};

protected:
    void AddStyleParams() override;
};

}  // namespace zelmora::console
