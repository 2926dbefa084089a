#pragma once

#include "server/ClientLimits.h"
#include "server/ConnectionLimits.h"

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace zelmora {

// The server's folders under the program folder and the settings of relaybrook.ini, read once at
// start; a change of the file takes effect at the next start.
class TSettingsManager {
public:
    // Uses the program folder (ZELMORA_HOME when set).
    TSettingsManager();
    explicit TSettingsManager(std::filesystem::path programFolder);

    // Reads relaybrook.ini; a missing file, key or bad value gives the default.
    void LoadIni();

    const std::filesystem::path& ProgramFolder() const { return programFolder_; }
    const std::filesystem::path& StyleFile() const { return styleFile_; }
    // The folder of the current style file, which serves the style's static files.
    std::filesystem::path StyleFolder() const { return styleFile_.parent_path(); }
    const std::filesystem::path& CacheFolder() const { return cacheFolder_; }
    const std::filesystem::path& DatabaseFile() const { return databaseFile_; }
    const std::filesystem::path& MarkProfileFolder() const { return markProfileFolder_; }
    const std::filesystem::path& ViewProfileFolder() const { return viewProfileFolder_; }
    const std::filesystem::path& ReportFolder() const { return reportFolder_; }
    const std::filesystem::path& DtdFile() const { return dtdFile_; }
    const std::filesystem::path& IniFile() const { return iniFile_; }

    std::uint16_t Port() const { return port_; }
    // Idle time-out of an HTTP session.
    std::chrono::minutes SessionTimeOut() const { return sessionTimeOut_; }
    // The limits per account and per client address (section LIMITS).
    const TClientLimitSettings& ClientLimits() const { return clientLimits_; }
    // The connections held open and the rate of requests (section LIMITS).
    const TConnectionLimitSettings& ConnectionLimits() const { return connectionLimits_; }

    static constexpr std::uint16_t kDefaultPort = 80;
    static constexpr std::chrono::minutes kDefaultSessionTimeOut{60};
    static constexpr const char* kDefaultStyle = "default\\default-style.xsl";

private:
    std::filesystem::path StyleFileFor(std::string_view style) const;

    std::filesystem::path programFolder_;
    std::filesystem::path styleFile_;
    std::filesystem::path cacheFolder_;
    std::filesystem::path databaseFile_;
    std::filesystem::path markProfileFolder_;
    std::filesystem::path viewProfileFolder_;
    std::filesystem::path reportFolder_;
    std::filesystem::path dtdFile_;
    std::filesystem::path iniFile_;
    std::uint16_t port_ = kDefaultPort;
    std::chrono::minutes sessionTimeOut_ = kDefaultSessionTimeOut;
    TClientLimitSettings clientLimits_;
    TConnectionLimitSettings connectionLimits_;
};

}  // namespace zelmora
