#pragma once

namespace zelmora {

class IniFile;

}  // namespace zelmora

namespace zelmora::console {

// A group of the console's settings that keeps itself in wardenry.ini.
class TSettingsObj {
public:
    virtual ~TSettingsObj() = default;
    virtual void SaveToIni(IniFile& ini) const = 0;
    virtual void LoadFromIni(const IniFile& ini) = 0;
};

}  // namespace zelmora::console
