#include "server/ServerProgram.h"

#include "model/kinds/QuestionKinds.h"
#include "platform/FailureLine.h"
#include "server/DatabaseFailureText.h"
#include "server/ServerNotStarted.h"

#include <ostream>

namespace zelmora {

namespace {

// A request holds the server's one lock while it reads the database: it never waits long for
// another program's write lock. Finished runs, which must not be lost, are stored by the recorder
// on a connection that waits longer and tries again.
constexpr std::chrono::milliseconds kRequestBusyTimeout{250};
// Beside the database: the runs in progress and the copies of their test files.
constexpr const char* kJournalFolder = "journal";

std::unique_ptr<TDataManager> OpenDatabase(const TSettingsManager& settings)
{
    // A fresh program folder has no data folder yet; when it cannot be made, opening the
    // database names the cause.
    std::error_code ignored;
    std::filesystem::create_directories(settings.DatabaseFile().parent_path(), ignored);
    return std::make_unique<TDataManager>(settings);
}

}  // namespace

TServerProgram::TServerProgram(std::ostream& log) : log_(log) { Start(); }

TServerProgram::TServerProgram(const std::filesystem::path& programFolder, std::ostream& log)
    : settings_(programFolder), log_(log)
{
    Start();
}

void TServerProgram::Start()
{
    RegisterQuestionKinds();
    const std::filesystem::path dataFolder = settings_.DatabaseFile().parent_path();
    try {
        folderLock_.emplace(dataFolder);
    } catch (const EServerNotStarted&) {
        throw;
    } catch (const std::exception& error) {
        throw EServerNotStarted(FailureLine(
            "Сервер не запущен: не удается открыть файл «" + (dataFolder / TFolderLock::kFileName).string() + "»",
            error,
            "Дайте учетной записи сервера право записи в папку данных «" + dataFolder.string() +
                "» и запустите сервер снова."));
    }
    try {
        data_ = OpenDatabase(settings_);
        data_->Connection().SetBusyTimeout(kRequestBusyTimeout);
    } catch (const std::exception& error) {
        log_.Line(DatabaseFailureText(settings_.DatabaseFile(), error));
        data_.reset();
        commands_ = std::make_unique<TAboutFrm>(settings_, errors_, transformer_, log_);
        return;
    }
    // Without its journal the server could not keep what the examinees answer: it does not start.
    try {
        // The journal names its database by where it lies: a journal brought from another folder names another.
        std::error_code error;
        std::filesystem::path database = std::filesystem::weakly_canonical(settings_.DatabaseFile(), error);
        if (error)
            database = std::filesystem::absolute(settings_.DatabaseFile());
        journal_ = std::make_unique<journal::TRunJournal>(dataFolder / kJournalFolder, database.string(), log_,
                                                          [this] { return runClock_.NowMillis(); });
    } catch (const std::exception& error) {
        throw EServerNotStarted(FailureLine(
            "Сервер не запущен: не удается открыть журнал прохождений в папке «" +
                (dataFolder / kJournalFolder).string() + "»",
            error,
            "Без журнала сервер не сохранил бы ответы экзаменуемых. Дайте учетной записи сервера право чтения и "
            "записи в эту папку и ее файлы (проверьте владельца, права и атрибуты: lsattr, chattr -i) или "
            "переместите испорченный файл журнала в другое место, затем запустите сервер снова."));
    }
    passwordCheck_ = TimePasswordCheck();
    plainPasswords_ = std::make_unique<TPlainPasswords>(settings_.DatabaseFile(), log_);
    recorder_ = std::make_unique<TResultRecorder>(settings_.DatabaseFile(), settings_.ReportFolder(), log_);
    TServerModules modules{settings_, *data_, errors_, parser_, testFiles_, transformer_, *recorder_, log_};
    modules.Journal = journal_.get();
    modules.RunClock = &runClock_;
    commands_ = std::make_unique<TAboutFrm>(modules);
    folderLock_->SetRuns(commands_->TakeUpRuns(*journal_));
    journal_->Open();
    commands_->OnTick([this](std::size_t running) { folderLock_->SetRuns(running); });
}

void TServerProgram::CreateMissingDatabase(const TSettingsManager& settings) { OpenDatabase(settings); }

http::HttpServerOptions TServerProgram::ServerOptions() const
{
    http::HttpServerOptions options;
    options.port = settings_.Port();
    options.sessionTimeout = settings_.SessionTimeOut();
    const TConnectionLimitSettings& connections = settings_.ConnectionLimits();
    options.limits.maxConnections = connections.Connections;
    options.limits.maxConnectionsPerAddress = connections.ConnectionsPerAddress;
    options.limits.requestMinBytesPerSecond = connections.RequestMinBytesPerSecond;
    options.limits.requestGrace = connections.RequestGrace;
    if (passwordCheck_)
        options.preparations.firstEstimate = *passwordCheck_;
    return options;
}

}  // namespace zelmora
