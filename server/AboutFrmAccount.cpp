// The commands of logging in, registering, the main page and the stored results.
#include "server/AboutFrm.h"

#include "platform/Clock.h"
#include "platform/NumberText.h"
#include "platform/Utf8Text.h"
#include "server/DataManager.h"
#include "server/SelfRegistration.h"
#include "server/ServerException.h"
#include "server/http/DocumentPath.h"
#include "server/http/RequestContext.h"
#include "server/http/RequestOrigin.h"
#include "server/http/RequestProcessor.h"

namespace zelmora {

namespace {

constexpr const char* kWrongLogin = "101";
constexpr const char* kNotFoundCode = "404";
constexpr int kBusyStatus = 503;

// The examinee's error page of a login, with the server's own words instead of the wrong password's.
EServerException BusyLogin(std::chrono::seconds retryAfter)
{
    return EServerException(kWrongLogin, "Сервер занят: сейчас входят очень многие. Повторите попытку через " +
                                             std::to_string(retryAfter.count()) + " с.");
}

}  // namespace

void TAboutFrm::Index(http::RequestContext& context) { ShowIndex(context, {}); }

void TAboutFrm::ShowIndex(http::RequestContext& context, std::string_view notice)
{
    if (UserOf(context.SessionId())) {
        context.Response().Redirect("/home");
        return;
    }
    OpenSession(context);
    SetPage(context, Pages().IndexPage(notice));
}

namespace {

// A login whose password was checked before the request lock was taken.
struct TCheckedLogin {
    int UserId = -1;
};

}  // namespace

bool TAboutFrm::IsLogin(const http::HttpRequest& request)
{
    const TCommandEntry* command = CommandOf(request);
    return command != nullptr && command->Run == &TAboutFrm::Autch;
}

bool TAboutFrm::PreparesSlowly(const http::HttpRequest& request) const { return logins_ && IsLogin(request); }

std::shared_ptr<const void> TAboutFrm::Prepare(const http::HttpRequest& request)
{
    // Only what the login will surely need: a login without its session's token, or from another
    // site, is refused without a look at it.
    if (!logins_ || !IsLogin(request) || http::ComesFromOtherSite(request))
        return nullptr;
    const TimePoint now = Clock::Instance().Now();
    const std::string token = request.FieldValue(TSessionTokens::kFieldName).value_or("");
    std::string session;
    for (const std::string& presented : request.CookieValues(http::RequestProcessor::kSessionCookie)) {
        if (tokens_.Check(presented, token, now) == TSessionTokens::TPage::Current) {
            session = presented;
            break;
        }
    }
    const std::string login = Trim(request.FieldValue("user").value_or(""));
    if (session.empty() || !limits_.Logins.Allows(login, request.ClientAddress(), session, now))
        return nullptr;
    return std::make_shared<const TCheckedLogin>(
        TCheckedLogin{logins_->Check(login, request.FieldValue("password").value_or(""))});
}

void TAboutFrm::Autch(http::RequestContext& context)
{
    const http::HttpRequest& request = context.Request();
    const std::string login = Trim(request.FieldValue("user").value_or(""));
    const TimePoint now = Clock::Instance().Now();
    TDataManager& data = Data();
    // Refused before the password is looked at, so that guessing gains nothing while it waits.
    limits_.Logins.Check(login, request.ClientAddress(), context.SessionId(), now);
    // Too many logins wait for their password checks already: this one could not be checked in
    // time, and is told at once when to try again rather than left waiting.
    if (const std::optional<std::chrono::seconds>& retryAfter = context.PreparationRefused()) {
        context.Response().SetStatus(kBusyStatus);
        context.Response().SetHeader("Retry-After", std::to_string(retryAfter->count()));
        throw BusyLogin(*retryAfter);
    }
    // The password hash takes milliseconds: checked before the lock was taken, unless that failed.
    const auto checked = std::static_pointer_cast<const TCheckedLogin>(context.Prepared());
    const int userId = checked ? checked->UserId : data.CheckLogin(login, request.FieldValue("password").value_or(""));
    if (userId == -1) {
        limits_.Logins.Failed(login, request.ClientAddress(), context.SessionId(), now);
        throw EServerException(kWrongLogin);
    }
    limits_.Logins.Succeeded(login, request.ClientAddress());
    BindUser(context, userId);
    // An examinee in the middle of a run (left behind in another browser, or taken up after the
    // server was started again) goes straight back to his page.
    const TLineHold line = HoldLine(context.SessionId());
    context.Response().Redirect(line && line->Test->IsRunning() ? "testview" : "home");
}

void TAboutFrm::Home(http::RequestContext& context)
{
    const TLineHold line = HoldOrRedirect(context, "/index");
    if (!line)
        return;
    int runningId = line->Test->IsRunning() ? line->Test->TestId() : -1;
    if (runningId == -1) {
        CheckNotKept(line->UserId, -1);
        // The page still goes with the redirect, for a browser that does not follow it.
        const int autoRunId = Data().FindAutoRunTest(line->UserId);
        if (autoRunId != -1)
            context.Response().Redirect("/runtest?id=" + std::to_string(autoRunId) + "&" +
                                        TSessionTokens::kFieldName + "=" + TokenFor(context));
    }
    SetPage(context, Pages().MainPage(line->UserId, runningId));
}

void TAboutFrm::Register(http::RequestContext& context)
{
    if (!Data().RegistrationAllowed()) {
        context.Response().Redirect("index");
        return;
    }
    OpenSession(context);
    std::vector<TRegInput> remembered;
    {
        const std::lock_guard table(requestLock_);
        remembered = regInputs_.Take(context.SessionId());
    }
    SetPage(context, Pages().RegisterPage(remembered));
}

void TAboutFrm::AddUser(http::RequestContext& context)
{
    if (!Data().RegistrationAllowed()) {
        context.Response().Redirect("index");
        return;
    }
    const std::string& address = context.Request().ClientAddress();
    const TimePoint now = Clock::Instance().Now();
    std::unique_lock registering(registrationLock_);
    limits_.Registrations.Check(address, now);
    std::vector<TRegInput> posted;
    int userId = -1;
    try {
        userId = TSelfRegistration(Data()).Register(context.Request().Fields(), posted);
    } catch (...) {
        const std::lock_guard table(requestLock_);
        regInputs_.Remember(context.SessionId(), std::move(posted));
        context.KeepSession();
        throw;
    }
    // Only a registration made counts: a form refused for a typo stores nothing.
    limits_.Registrations.Count(address, now);
    registering.unlock();
    BindUser(context, userId);
    context.Response().Redirect("home");
}

void TAboutFrm::Results(http::RequestContext& context)
{
    const std::optional<int> userId = UserOf(context.SessionId());
    if (!userId) {
        context.Response().Redirect("index");
        return;
    }
    SetPage(context, Pages().ResultsPage(*userId));
}

void TAboutFrm::Report(http::RequestContext& context)
{
    const std::optional<int> userId = UserOf(context.SessionId());
    const std::optional<int> reportId = TryParseInt(context.Request().FieldValue("id").value_or(""));
    if (!userId || !reportId) {
        context.Response().Redirect("index");
        return;
    }
    try {
        context.Response().SetBody(Pages().RenderReport(*userId, *reportId, TokenFor(context)));
    } catch (const EServerException& error) {
        if (error.Code() == kNotFoundCode)
            context.Response().SetStatus(404);
        throw;
    }
}

}  // namespace zelmora
