#pragma once

#include "model/TestParserObj.h"
#include "server/AboutFrm.h"
#include "server/DataManager.h"
#include "server/ErrorManager.h"
#include "server/SettingsManager.h"
#include "server/TransformProcessor.h"
#include "server/http/HttpServerOptions.h"

#include <filesystem>
#include <iosfwd>
#include <memory>

namespace zelmora {

// The test server's long-lived modules, made once at start in this order: the question kinds,
// the settings and the error table, the test file reader, the page renderer, the database (made with its default rows
// when the file is missing), then the command layer over them.
//
// A database that cannot be opened or made does not stop the start: the cause is written once to
// `log`, static files are served, and every command answers with an error page that sends the
// examinee to the administrator.
class TServerProgram {
public:
    // The program folder is ZELMORA_HOME when set, else the executable's folder.
    explicit TServerProgram(std::ostream& log);
    TServerProgram(const std::filesystem::path& programFolder, std::ostream& log);
    TServerProgram(const TServerProgram&) = delete;
    TServerProgram& operator=(const TServerProgram&) = delete;

    TAboutFrm& Commands() { return *commands_; }
    const TSettingsManager& Settings() const { return settings_; }
    bool HasDatabase() const { return data_ != nullptr; }

    // The HTTP front as relaybrook.ini sets it: the port and the session time-out.
    http::HttpServerOptions ServerOptions() const;

private:
    void Start(std::ostream& log);

    TSettingsManager settings_;
    TErrorManager errors_;
    TTestParserObj parser_;
    TTransformProcessor transformer_;
    std::unique_ptr<TDataManager> data_;
    // Last: the command layer and the running tests it owns go before the modules they use.
    std::unique_ptr<TAboutFrm> commands_;
};

}  // namespace zelmora
