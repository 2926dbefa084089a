#pragma once

#include "model/TestParserObj.h"
#include "server/AboutFrm.h"
#include "server/DataManager.h"
#include "server/FolderLock.h"
#include "server/ErrorManager.h"
#include "server/PlainPasswords.h"
#include "server/ResultRecorder.h"
#include "server/RunClock.h"
#include "server/ServerLog.h"
#include "server/SettingsManager.h"
#include "server/TestFileCache.h"
#include "server/TransformProcessor.h"
#include "server/http/HttpServerOptions.h"
#include "server/journal/RunJournal.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>

namespace zelmora {

// The test server's long-lived modules, made once at start in this order: the question kinds,
// the settings and the error table, the test file reader, the page renderer, the folder's lock,
// the database (made with its default rows when the file is missing), the run journal, then the
// command layer over them, which takes up the runs the journal kept.
//
// A database that cannot be opened or made does not stop the start: the cause is written once to
// `log`, static files are served, and every command answers with an error page that sends the
// examinee to the administrator. A folder that another server serves does, as does a run journal that
// cannot be opened: the constructor raises EServerNotStarted, whose text is the administrator's.
//
// When the program ends, the runs in progress stay in the journal (the log says how many) and the
// next start takes them up.
class TServerProgram {
public:
    // The program folder is ZELMORA_HOME when set, else the executable's folder.
    explicit TServerProgram(std::ostream& log);
    TServerProgram(const std::filesystem::path& programFolder, std::ostream& log);
    TServerProgram(const TServerProgram&) = delete;
    TServerProgram& operator=(const TServerProgram&) = delete;

    TAboutFrm& Commands() { return *commands_; }
    TServerLog& Log() { return log_; }
    // Null without a database.
    TResultRecorder* Recorder() { return recorder_.get(); }
    journal::TRunJournal* Journal() { return journal_.get(); }
    const TSettingsManager& Settings() const { return settings_; }
    bool HasDatabase() const { return data_ != nullptr; }

    // The HTTP front as relaybrook.ini sets it: the port, the session time-out and the connections
    // per address; the logins' password checks are expected to take as long as one took at start.
    http::HttpServerOptions ServerOptions() const;

    // Readies the folder that an installed service will start on: the database, made with its
    // default rows when it is missing, just as at the first start. Raises the cause when it
    // cannot be opened or made.
    static void CreateMissingDatabase(const TSettingsManager& settings);

private:
    void Start();

    TSettingsManager settings_;
    TErrorManager errors_;
    TTestParserObj parser_;
    TTestFileCache testFiles_{parser_};
    TTransformProcessor transformer_;
    TServerLog log_;
    std::optional<TFolderLock> folderLock_;
    TRunClock runClock_;
    // One password check as measured at start; none without a database.
    std::optional<std::chrono::microseconds> passwordCheck_;
    std::unique_ptr<TDataManager> data_;
    // Hashes the passwords an older version stored as typed, while the server already answers.
    std::unique_ptr<TPlainPasswords> plainPasswords_;
    // Goes after the recorder, which tells it of the runs it stores, and writes what waits.
    std::unique_ptr<journal::TRunJournal> journal_;
    // Goes after the command layer, whose running tests hand it their runs, and stores what waits.
    std::unique_ptr<TResultRecorder> recorder_;
    // Last: the command layer and the running tests it owns go before the modules they use.
    std::unique_ptr<TAboutFrm> commands_;
};

}  // namespace zelmora
