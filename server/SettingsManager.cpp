/*
 * Works out the server's paths from the program folder and reads the port, time-out, style and
 * limits from the ini file. The constructor sets the paths first, because LoadIni needs the ini
 * file's path and the style lookup needs the program folder. Bad numbers are replaced by defaults
 * as they are read, so the getters hand out values that need no further range check. Calling
 * LoadIni again replaces the values from the ini file and leaves the other paths alone.
 */
#include "server/SettingsManager.h"

#include "database/DatabaseCreator.h"
#include "platform/FileNames.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/Utf8Text.h"

#include <string>
#include <vector>

namespace zelmora {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kServerStyles = "XSLStyles/server";
constexpr std::string_view kDtdFile = "DTDShema/test.dtd";
constexpr std::string_view kIniFile = "relaybrook.ini";

constexpr const char* kLimits = "LIMITS";

// A count of the LIMITS section; one that is not a number above 0 reads as the default.
int ReadCount(const zelmora::IniFile& ini, const char* key, int byDefault)
{
    // Zero and negative numbers count as bad too: with a default of 5, both 0 and -3 give 5.
    const std::int32_t value = ini.ReadInteger(kLimits, key, byDefault);
    return value > 0 ? value : byDefault;
}

TClientLimitSettings ReadClientLimits(const zelmora::IniFile& ini)
{
    // A fresh structure holds the defaults: each field is passed as its own default, so a key that
    // is missing or bad leaves the field unchanged.
    TClientLimitSettings limits;
    // A reference, so the assignments below fill the structure that is returned.
    TLoginLimits& logins = limits.Logins;
    logins.freePerAccountAndAddress =
        ReadCount(ini, "LoginFailuresPerAccountAndAddress", logins.freePerAccountAndAddress);
    logins.freePerAccount = ReadCount(ini, "LoginFailuresPerAccount", logins.freePerAccount);
    logins.freePerSession = ReadCount(ini, "LoginFailuresPerSession", logins.freePerSession);
    logins.freePerAddress = ReadCount(ini, "LoginFailuresPerAddress", logins.freePerAddress);
    logins.newSessionsPerMinute = ReadCount(ini, "NewSessionsPerMinuteAfterFailures", logins.newSessionsPerMinute);
    limits.RegistrationsAtOnce = ReadCount(ini, "RegistrationsPerAddress", limits.RegistrationsAtOnce);
    limits.RegistrationRefill = std::chrono::seconds(
        ReadCount(ini, "RegistrationRefillSeconds", static_cast<int>(limits.RegistrationRefill.count())));
    return limits;
}

TConnectionLimitSettings ReadConnectionLimits(const zelmora::IniFile& ini)
{
    TConnectionLimitSettings limits;
    // ReadCount works in int and turns away negatives before the cast to size_t, where -1 would
    // become a huge count.
    const auto count = [&](const char* key, std::size_t byDefault) {
        return static_cast<std::size_t>(ReadCount(ini, key, static_cast<int>(byDefault)));
    };
    limits.Connections = count("Connections", limits.Connections);
    limits.ConnectionsPerAddress = count("ConnectionsPerAddress", limits.ConnectionsPerAddress);
    limits.RequestMinBytesPerSecond = count("RequestMinBytesPerSecond", limits.RequestMinBytesPerSecond);
    limits.RequestGrace = std::chrono::seconds(
        ReadCount(ini, "RequestGraceSeconds", static_cast<int>(limits.RequestGrace.count())));
    return limits;
}

}  // namespace

TSettingsManager::TSettingsManager() : TSettingsManager(zelmora::ProgramFolder()) {}

// The parameter is moved from here on, so the body builds its paths from the member.
TSettingsManager::TSettingsManager(fs::path programFolder) : programFolder_(std::move(programFolder))
{
    cacheFolder_ = programFolder_ / folders::kCache;
    databaseFile_ = programFolder_ / TDatabaseCreator::kFileInProgramFolder;
    markProfileFolder_ = programFolder_ / folders::kMarkProfiles;
    viewProfileFolder_ = programFolder_ / folders::kViewProfiles;
    reportFolder_ = programFolder_ / folders::kReports;
    dtdFile_ = programFolder_ / kDtdFile;
    iniFile_ = programFolder_ / kIniFile;
    // Gives the default style's path until LoadIni, which must come after iniFile_ is set, puts
    // the configured one in its place.
    styleFile_ = StyleFileFor(kDefaultStyle);
    LoadIni();
}

void TSettingsManager::LoadIni()
{
    const zelmora::IniFile ini(iniFile_);
    // Read as 32 bits so that the range is checked before narrowing: 70000 gives the default port,
    // where a plain cast would give 4464.
    const std::int32_t port = ini.ReadInteger("TCP_SETTINGS", "Port", kDefaultPort);
    // A port the listener could never use reads as the default, like any other bad value.
    port_ = port >= 1 && port <= 65535 ? static_cast<std::uint16_t>(port) : kDefaultPort;
    // The value is in minutes; 0 or a negative one gives the default of 60 and does not turn the
    // time-out off.
    const std::int32_t timeOut = ini.ReadInteger("SESSION_SETTINGS", "TimeOut", kDefaultSessionTimeOut.count());
    sessionTimeOut_ = timeOut > 0 ? std::chrono::minutes(timeOut) : kDefaultSessionTimeOut;
    styleFile_ = StyleFileFor(ini.ReadString("VIEW", "CurrentStyle", kDefaultStyle));
    clientLimits_ = ReadClientLimits(ini);
    connectionLimits_ = ReadConnectionLimits(ini);
}

// relaybrook.ini may come from Windows, so the style is looked up one part at a time without
// regard to letter case. Parts that are not there keep their spelling (a missing style shows
// itself on the first page); a value that climbs above the styles folder reads as the default.
fs::path TSettingsManager::StyleFileFor(std::string_view style) const
{
    std::vector<std::string> parts;
    // Both kinds of slash split the value. Empty parts and "." are dropped, so a leading slash
    // does not make the path absolute: "/blue/./a.xsl" gives "blue" and "a.xsl".
    for (std::string& part : SplitText(ReplaceAll(style, "\\", "/"), '/')) {
        if (part == "..") {
            // A ".." takes back the part before it: "blue/../a.xsl" gives "a.xsl", but
            // "blue/../../a.xsl" finds no part left and gives the default. The default style has
            // two plain parts, so this call does not recurse further.
            if (parts.empty())
                return StyleFileFor(kDefaultStyle);
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
    }
    // A value that is empty or cancels itself out, such as "blue/..", would otherwise name the
    // styles folder itself instead of a file.
    if (parts.empty())
        return StyleFileFor(kDefaultStyle);
    fs::path file = programFolder_ / kServerStyles;
    for (const std::string& part : parts) {
        // Each part is looked up in the folder found so far, so a corrected folder name is used
        // for the parts after it.
        const auto found = FindInFolderNoCase(file, part);
        file = found ? *found : file / part;
    }
    return file;
}

}  // namespace zelmora
