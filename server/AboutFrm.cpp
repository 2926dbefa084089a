#include "server/AboutFrm.h"

#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/FailureLine.h"
#include "platform/Processors.h"
#include "server/DataManager.h"
#include "server/ErrorManager.h"
#include "server/RunTitle.h"
#include "server/ServerException.h"
#include "server/SettingsManager.h"
#include "server/StorageStamps.h"
#include "server/TokenKey.h"
#include "server/TransformProcessor.h"
#include "server/journal/RunJournal.h"
#include "server/http/DocumentPath.h"
#include "server/http/RequestContext.h"
#include "server/http/RequestOrigin.h"
#include "server/http/SessionId.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <ostream>
#include <thread>
#include <utility>

namespace zelmora {

namespace {

constexpr const char* kNotFoundCode = "404";
constexpr const char* kFileNotFound = "Файл не найден:";
constexpr const char* kOtherFailureCode = "100";
constexpr const char* kRefusedCode = "403";
constexpr const char* kNoDatabase = "Сервер не может открыть базу данных. Обратитесь к администратору.";
constexpr const char* kPageOld = "Страница устарела. Войдите снова.";
constexpr const char* kTokenKeyFile = "page-tokens.key";

// The key of the pages' tokens, kept beside the database. When it can be neither read nor made,
// the pages of this run still work; those of an earlier run then count as another site's.
std::string TokenKey(const TSettingsManager& settings, TServerLog& log)
{
    const std::filesystem::path file = settings.DatabaseFile().parent_path() / kTokenKeyFile;
    try {
        return LoadTokenKey(file);
    } catch (const std::exception& error) {
        log.Line(FailureLine("Не удалось прочитать или создать ключ страниц «" + file.string() + "»", error,
                             "Сервер подписывает страницы ключом только этого запуска: страницы, открытые "
                             "экзаменуемыми до него, не принимаются, и экзаменуемые входят заново. Дайте учетной "
                             "записи сервера право читать и записывать этот файл и перезапустите сервер."));
        return http::NewSessionId() + http::NewSessionId();
    }
}

}  // namespace

TAboutFrm::TAboutFrm(const TServerModules& modules)
    : TAboutFrm(modules.Settings, modules.Errors, modules.Transformer, modules.Log)
{
    modules_.emplace(modules);
    pages_.emplace(modules);
    logins_.emplace(modules.Settings.DatabaseFile());
}

TAboutFrm::TAboutFrm(const TSettingsManager& settings, const TErrorManager& errors, TTransformProcessor& transformer,
                     TServerLog& log)
    : settings_(settings),
      errors_(errors),
      transformer_(transformer),
      log_(log),
      staticFiles_(settings.CacheFolder(), settings.StyleFolder()),
      sessions_([this](int userId) { return std::make_unique<TRunningTest>(userId, *modules_); }),
      tokens_(TokenKey(settings, log), settings.SessionTimeOut()),
      limits_(settings.ClientLimits())
{
}

const TAboutFrm::TCommandEntry* TAboutFrm::FindCommand(std::string_view name)
{
    // Command names are compared exactly: "/Home" is a file, and there is none of that name.
    static constexpr std::array<TCommandEntry, 14> kCommands{{
        {"", &TAboutFrm::Index, false},
        {"index", &TAboutFrm::Index, false},
        {"autch", &TAboutFrm::Autch, true, true, true},
        {"home", &TAboutFrm::Home, false},
        {"runtest", &TAboutFrm::RunTest, true},
        {"register", &TAboutFrm::Register, false},
        {"adduser", &TAboutFrm::AddUser, true, false, true},
        {"results", &TAboutFrm::Results, false},
        {"report", &TAboutFrm::Report, false},
        {"testview", &TAboutFrm::TestView, false, true},
        {"resumetest", &TAboutFrm::ResumeTest, true},
        {"testinput", &TAboutFrm::TestInput, true, true},
        {"exit", &TAboutFrm::Exit, true},
        {"terminate", &TAboutFrm::Terminate, true},
    }};
    for (const TCommandEntry& command : kCommands) {
        if (command.Name == name)
            return &command;
    }
    return nullptr;
}

const TAboutFrm::TCommandEntry* TAboutFrm::CommandOf(const http::HttpRequest& request)
{
    const http::DocumentParts parts = http::SplitDocument(request.Path());
    return parts.folder.empty() || parts.folder == "/" ? FindCommand(parts.name) : nullptr;
}

bool TAboutFrm::AnswersAtOnce(const http::HttpRequest& request) const
{
    const TCommandEntry* command = CommandOf(request);
    if (command == nullptr)
        return false;
    // The login page, while the one read from the database lately is kept.
    if (command->Run == &TAboutFrm::Index)
        return pages_ && pages_->IndexPageInMemory();
    return command->InMemory;
}

void TAboutFrm::HandleRequest(http::RequestContext& context)
{
    http::HttpResponse& response = context.Response();
    try {
        response.SetNoCacheHeaders(Clock::Instance().Now());
        const TCommandEntry* command = CommandOf(context.Request());
        if (command == nullptr) {
            ServeStaticFile(context);
            return;
        }
        // The browser sends the examinee's cookie along with another site's links and forms too,
        // by GET as well as by POST, often without saying where they come from; only the server's
        // own pages know the session's token. Without a database nothing can change, and every
        // command says so.
        if (command->ChangesState && modules_) {
            const TSessionTokens::TPage page = PageOf(context);
            if (page == TSessionTokens::TPage::Foreign || http::ComesFromOtherSite(context.Request())) {
                response.SetStatus(403);
                throw EServerException(kRefusedCode);
            }
            // A page of this server left open while its session ended or its user left it (or the
            // server was started again): the examinee logs in again and goes on, told why.
            if (page == TSessionTokens::TPage::Old ||
                (!command->OpensSession && TSessionTokens::SignedIn(TokenField(context)) &&
                 !UserOf(context.SessionId()))) {
                ShowIndex(context, kPageOld);
                return;
            }
        }
        (this->*command->Run)(context);
    } catch (const std::exception& error) {
        // The status set before the failure stays: a redirect already set is still followed.
        response.SetBody(RenderErrorPage(error, Describe(context), TokenOf(context)));
    }
}

std::string TAboutFrm::RefusalPage(int status)
{
    if (status != 413)
        return {};
    try {
        return RenderErrorPage(EServerException(kOtherFailureCode, TRunningTest::kAnswersTooLarge),
                               "слишком большой запрос", {});
    } catch (const std::exception&) {
        return {};
    }
}

std::string TAboutFrm::TokenField(const http::RequestContext& context)
{
    return context.Request().FieldValue(TSessionTokens::kFieldName).value_or("");
}

TSessionTokens::TPage TAboutFrm::PageOf(const http::RequestContext& context) const
{
    return tokens_.Check(context.SessionId(), TokenField(context), Clock::Instance().Now());
}

std::string TAboutFrm::TokenFor(http::RequestContext& context)
{
    // A session the server holds keeps its cookie as it is (another site's request must not
    // refresh it); a browser without one gets its id with the page.
    if (context.SessionStarted())
        context.HandOutSession();
    return tokens_.For(context.SessionId(), UserOf(context.SessionId()).has_value(), Clock::Instance().Now());
}

std::string TAboutFrm::TokenOf(http::RequestContext& context)
{
    if (context.SessionStarted() && !context.SessionKept())
        return {};
    return tokens_.For(context.SessionId(), UserOf(context.SessionId()).has_value(), Clock::Instance().Now());
}

void TAboutFrm::OpenSession(http::RequestContext& context)
{
    if (!context.SessionStarted() || context.SessionKept())
        return;
    const std::chrono::seconds wait = limits_.Logins.OpenSession(context.Request().ClientAddress(), Clock::Instance().Now());
    if (wait == std::chrono::seconds::zero())
        return;
    context.Response().SetStatus(429);
    context.Response().SetHeader("Retry-After", std::to_string(wait.count()));
    throw TLoginThrottle::SessionRefused(wait);
}

void TAboutFrm::ForgetSession(const std::string& sessionId) { regInputs_.Forget(sessionId); }

void TAboutFrm::ServeStaticFile(http::RequestContext& context)
{
    if (staticFiles_.Serve(context.Request(), context.Response()))
        return;
    context.Response().SetStatus(404);
    throw EServerException(kNotFoundCode, kFileNotFound + context.Request().Path());
}

std::string TAboutFrm::RenderErrorPage(const std::exception& error, const std::string& request,
                                       const std::string& token)
{
    if (!TErrorManager::IsForExaminee(error))
        log_.Line("Не удалось ответить на " + request + ".\n" + OneLogLine(error.what()));
    // A style sheet that cannot render the error page either leaves the request to the HTTP
    // front, which answers with its own bare error.
    const xml::DocPtr page = TTransformProcessor::NewPage();
    errors_.AddErrorPage(error, xmlDocGetRootElement(page.get()));
    TSessionTokens::AddToPage(page.get(), token);
    return transformer_.ApplyStyle(settings_.StyleFile(), page.get());
}

void TAboutFrm::Tick()
{
    std::vector<std::shared_ptr<TSessionLine>> lines;
    {
        const std::lock_guard table(requestLock_);
        lines = sessions_.Lines();
    }
    std::size_t running = 0;
    for (const std::shared_ptr<TSessionLine>& line : lines) {
        // A line busy with a request is not waited for: its clock is checked at the next tick.
        const std::unique_lock held(line->Lock, std::try_to_lock);
        if (!held) {
            ++running;
            continue;
        }
        try {
            line->Test->Tick();
            if (line->Test->IsRunning())
                ++running;
        } catch (const std::exception& error) {
            log_.Line(FailureLine("Не удалось завершить по времени прохождение " + line->Test->LogTitle(), error,
                                  "Сервер попробует снова при следующей проверке времени."));
        } catch (...) {
            log_.Line("Не удалось завершить по времени прохождение " + line->Test->LogTitle() +
                      ". Сервер попробует снова при следующей проверке времени.");
        }
    }
    runsInProgress_.store(running);
    if (tickObserver_)
        tickObserver_(running);
    const std::lock_guard table(requestLock_);
    sessions_.RemoveIf([](const TSessionLine& line) {
        if (!line.SessionId.empty())
            return false;
        const std::unique_lock held(line.Lock, std::try_to_lock);
        return held && !line.Test->IsRunning();
    });
}

std::string TAboutFrm::ForeignRuns(const std::vector<journal::TRunHistory>& runs)
{
    for (const journal::TRunHistory& run : runs) {
        const journal::TRunStart& start = run.Start;
        const std::string user = "пользователь № " + std::to_string(start.UserId);
        const std::optional<std::string> login = Data().GetUserLogin(start.UserId);
        if (!login)
            return "в нем есть " + user + ", которого нет в базе данных";
        // Runs of older servers name no login.
        if (!start.UserLogin.empty() && *login != start.UserLogin)
            return user + " в нем входит как «" + start.UserLogin + "», а в базе данных — как «" + *login + "»";
        const std::string test = "тест № " + std::to_string(start.TestId);
        const std::optional<std::string> folder = Data().GetTestFolder(start.TestId);
        if (!folder)
            return "в нем есть " + test + ", которого нет в базе данных";
        if (*folder != start.TestFolder)
            return test + " в нем лежит в папке «" + start.TestFolder + "», а в базе данных — в папке «" + *folder +
                   "»";
    }
    return {};
}

std::size_t TAboutFrm::TakeUpRuns(journal::TRunJournal& journal)
{
    if (!modules_)
        return 0;
    const std::vector<journal::TRunHistory> runs = journal.TakeLeftRuns();
    // Results written for the wrong people cannot be taken back: a journal that does not match
    // this database in every run is another folder's.
    if (const std::string foreign = ForeignRuns(runs); !foreign.empty()) {
        journal.SetAside(foreign);
        return 0;
    }
    TStorageStamps stamps(modules_->Settings.CacheFolder());
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> going{0};
    std::atomic<std::size_t> ended{0};
    std::atomic<std::size_t> failed{0};
    // Runs are independent of each other, as they are while served: every processor takes them up.
    const auto takeUp = [&] {
        for (std::size_t index = next++; index < runs.size(); index = next++) {
            const journal::TRunHistory& run = runs[index];
            std::unique_ptr<TRunningTest> test;
            try {
                test = std::make_unique<TRunningTest>(run.Start.UserId, *modules_);
                switch (test->Restore(run, &stamps)) {
                case TRunningTest::TRestored::Going: ++going; break;
                case TRunningTest::TRestored::Ended: ++ended; break;
                case TRunningTest::TRestored::StoredBefore: break;
                }
            } catch (const std::exception& error) {
                ++failed;
                const journal::TRunStart& start = run.Start;
                log_.Line(FailureLine(
                    "Не удалось продолжить прохождение " +
                        RunTitle(start.UserId, start.UserLogin, start.TestId, start.TestName),
                    error,
                    "Журнал прохождений хранит его, не засчитывая время, пока сервер не сможет его продолжить; "
                    "экзаменуемому сообщается, что нужно обратиться к администратору, и начать тест заново он "
                    "не может. Устраните причину и перезапустите сервер."));
                // Whatever time passes until a server takes it up is nobody's.
                journal.Moved(run.Start.RunId,
                              journal::TRunMove{journal::TMoveKind::Kept, {}, run.UsedMillis, run.LastNumber + 1});
                const std::lock_guard table(requestLock_);
                keptRuns_[{run.Start.UserId, run.Start.TestId}] = run.Start.TestName;
                continue;
            }
            if (!test->IsRunning())
                continue;
            const std::lock_guard table(requestLock_);
            sessions_.Adopt(run.Start.UserId, std::move(test));
        }
    };
    // A helper thread is worth its start only with some runs to take up.
    constexpr std::size_t kRunsPerHelper = 64;
    const std::size_t helpers = std::min<std::size_t>(UsableProcessors() - 1, runs.size() / kRunsPerHelper);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < helpers; ++i)
        threads.emplace_back(takeUp);
    takeUp();
    for (std::thread& thread : threads)
        thread.join();
    runsInProgress_.store(going.load());
    if (going + ended + failed > 0)
        log_.Line("Из журнала прохождений продолжены незавершенные прохождения: " + std::to_string(going.load()) +
                  "; завершились, пока сервер не работал, и записываются: " + std::to_string(ended.load()) +
                  (failed > 0 ? "; не удалось продолжить (причины названы выше): " + std::to_string(failed.load())
                              : std::string()) +
                  ".");
    return going.load();
}

void TAboutFrm::SessionEnded(const std::string& sessionId)
{
    {
        const std::lock_guard table(requestLock_);
        ForgetSession(sessionId);
    }
    ReleaseLine(sessionId);
}

void TAboutFrm::ReleaseLine(std::string_view sessionId)
{
    const TLineHold line = HoldLine(sessionId);
    if (!line)
        return;
    const bool running = line->Test->IsRunning();
    const std::lock_guard table(requestLock_);
    if (running)
        sessions_.Detach(sessionId);
    else
        sessions_.Remove(sessionId);
}

TAboutFrm::TLineHold TAboutFrm::HoldLine(std::string_view sessionId)
{
    for (;;) {
        std::shared_ptr<TSessionLine> line;
        {
            const std::lock_guard table(requestLock_);
            line = sessions_.Share(sessionId);
        }
        if (!line)
            return {};
        std::unique_lock held(line->Lock);
        const std::lock_guard table(requestLock_);
        // While its lock was awaited, the line may have gone, or the session have moved on.
        if (sessions_.Find(sessionId) == line.get())
            return TLineHold{std::move(line), std::move(held)};
    }
}

TAboutFrm::TLineHold TAboutFrm::HoldOrRedirect(http::RequestContext& context, std::string_view redirect)
{
    TLineHold line = HoldLine(context.SessionId());
    if (!line)
        context.Response().Redirect(redirect);
    return line;
}

std::optional<int> TAboutFrm::UserOf(std::string_view sessionId)
{
    const std::lock_guard table(requestLock_);
    if (const TSessionLine* line = sessions_.Find(sessionId); line != nullptr)
        return line->UserId;
    return std::nullopt;
}

std::string TAboutFrm::Describe(http::RequestContext& context)
{
    std::string request = "запрос «" + context.Request().Path() + "»";
    if (const std::optional<int> userId = UserOf(context.SessionId()))
        request += " пользователя № " + std::to_string(*userId);
    return request;
}

void TAboutFrm::BindUser(http::RequestContext& context, int userId)
{
    // Another user logged in over this session loses it, as if it had ended.
    if (const std::optional<int> bound = UserOf(context.SessionId()); bound && *bound != userId)
        ReleaseLine(context.SessionId());
    const std::lock_guard table(requestLock_);
    // A new id at every login, so that an id planted in the browser beforehand is worth nothing.
    const std::string before = context.SessionId();
    ForgetSession(before);
    const std::string& renewed = context.RenewSessionId();
    limits_.Logins.SessionRenamed(before, renewed);
    // The session that the user's line leaves is worth nothing either. Dropped now, it cannot
    // pile up and push other examinees' sessions out of a full store (a script logging one account
    // in again and again).
    if (const TSessionLine* line = sessions_.FindUser(userId); line != nullptr && !line->SessionId.empty()) {
        ForgetSession(line->SessionId);
        context.DropSession(line->SessionId);
    }
    sessions_.BindUser(userId, renewed);
    context.SetSessionBound(true);
}

TDataManager& TAboutFrm::Data()
{
    if (!modules_)
        throw EServerException(kOtherFailureCode, kNoDatabase);
    return modules_->Data;
}

TPageBuilder& TAboutFrm::Pages()
{
    if (!pages_)
        throw EServerException(kOtherFailureCode, kNoDatabase);
    return *pages_;
}

void TAboutFrm::SetPage(http::RequestContext& context, xml::DocPtr page)
{
    TPageBuilder& pages = Pages();
    TSessionTokens::AddToPage(page.get(), TokenFor(context));
    auto held = std::make_shared<xml::DocPtr>(std::move(page));
    RenderAfterUnlock(context, [&pages, held] { return pages.Render(held->get()); });
}

void TAboutFrm::RenderAfterUnlock(http::RequestContext& context, std::function<std::string()> render)
{
    context.Response().CompleteAfterUnlock([this, render = std::move(render), request = Describe(context),
                                            token = TokenOf(context)](http::HttpResponse& response) {
        try {
            response.SetBody(render());
        } catch (const std::exception& error) {
            response.SetBody(RenderErrorPage(error, request, token));
        }
    });
}

}  // namespace zelmora
