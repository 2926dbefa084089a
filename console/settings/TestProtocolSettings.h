#pragma once

#include "console/settings/ViewObjectSettings.h"

#include <string>

namespace zelmora::console {

// The testing protocol: which parts it shows, its title and fonts. Kept in TESTREPORT.
class TTestProtocolSettings : public TViewObjectSettings {
public:
    TTestProtocolSettings();

    void SaveToIni(IniFile& ini) const override;
    void LoadFromIni(const IniFile& ini) override;

    std::string Title;
    TReportFont PartTitleFont;
    TReportFont TitleFont;
    TReportFont QuestTitleFont;
    TReportFont BaseFont;
    TReportFont InfoFont;
    TReportFont RightTitleFont;
    TReportFont RightFont;
    TReportFont UsanswFont;
    TReportFont UsanswTitleFont;

protected:
    void AddStyleParams() override;
};

}  // namespace zelmora::console
