#pragma once

#include "console/settings/SettingsObj.h"

#include "profiles/ViewSettings.h"

#include <string>
#include <string_view>
#include <vector>

namespace zelmora::console {

// A font of the results table or the protocol, as the style sheets receive it.
struct TReportFont {
    std::string Name;
    int Size = 10;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    bool operator==(const TReportFont&) const = default;
};

// Appends the parts of a ";"-separated text, each trimmed; an empty run gives an empty part and
// an empty text gives none.
void SplitBySemicolon(std::string_view text, std::vector<std::string>& parts);

// "name;size" then ";b", ";i", ";u" for the styles that are on.
std::string FontToString(const TReportFont& font);
// Styles are letters B, I, U in any case and order; other parts are ignored. Raises Error when
// the name or a whole-number size is missing.
TReportFont StringToFont(std::string_view text);

// Settings of a page that the console's style sheet draws: which elements it shows, and the
// "name=value" parameter lines handed to the style sheet.
class TViewObjectSettings : public TSettingsObj {
public:
    TSOSetElement& AddElement(std::string_view key, std::string_view caption);

    // Rebuilt on each call: one "<key>=1|0" line per element, then the page's own parameters.
    const std::vector<std::string>& GetXslParams();
    void AddParam(std::string_view name, std::string_view value);
    void AddFontParams(std::string_view prefix, const TReportFont& font);

    std::vector<TSOSetElement> Elements;

protected:
    virtual void AddStyleParams() = 0;

    // The selected elements' indexes, ";"-separated; reading turns off every index not named.
    std::string FieldsText() const;
    void SelectFields(std::string_view text);
    // A missing or unreadable font keeps the given default.
    static TReportFont ReadFont(const IniFile& ini, std::string_view section, std::string_view key,
                                std::string_view defaultText);

private:
    std::vector<std::string> xslParams_;
};

}  // namespace zelmora::console
