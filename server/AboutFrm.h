#pragma once

#include "server/ClientLimits.h"
#include "server/LoginCheck.h"
#include "server/PageBuilder.h"
#include "server/RegInputs.h"
#include "server/ServerModules.h"
#include "server/ServerLog.h"
#include "server/SessionTable.h"
#include "server/SessionTokens.h"
#include "server/http/RequestHandler.h"
#include "server/http/StaticFiles.h"

#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

namespace http {
class RequestContext;
}

// The test server's command layer: maps every request to one of its commands or to a static file,
// keeps the session table and the remembered registration inputs, turns every failure into an
// error page, and ticks the running tests once a second.
//
// Requests of different examinees are served in parallel. RequestLock guards the session table,
// the remembered registration inputs and the registration limit, and is held only for a lookup or
// a change of them; each line of the table has a lock of its own that serialises its user's
// requests, so one examinee's page, start or answer never waits for another's. Locks are taken in
// that order: a line's, then RequestLock, never the other way round (Tick only tries lines). Pages
// are built under the line's lock and rendered after it (RenderAfterUnlock): the rendering reads
// only the page document and the long-lived modules.
class TAboutFrm : public http::RequestHandler {
public:
    // The modules' log takes the failures that no page can show and the details of those that a
    // page shows only in general words.
    explicit TAboutFrm(const TServerModules& modules);
    // Without a database: static files are served and every command answers that the server
    // cannot open its database; the cause is for whoever made this object to log.
    TAboutFrm(const TSettingsManager& settings, const TErrorManager& errors, TTransformProcessor& transformer,
              TServerLog& log);
    TAboutFrm(const TAboutFrm&) = delete;
    TAboutFrm& operator=(const TAboutFrm&) = delete;

    std::recursive_mutex& RequestLock() override { return requestLock_; }
    bool ServesInParallel() const override { return true; }
    void HandleRequest(http::RequestContext& context) override;
    // Checks the password of a login before the lock is taken (see Autch).
    std::shared_ptr<const void> Prepare(const http::HttpRequest& request) override;
    bool PreparesSlowly(const http::HttpRequest& request) const override;
    bool AnswersAtOnce(const http::HttpRequest& request) const override;
    // Advances the clock of every running test; a run that fails to record stops no other.
    void Tick() override;
    void SessionEnded(const std::string& sessionId) override;
    std::string RefusalPage(int status) override;

    // Takes up the runs the last server left in the journal, before serving: each waits, bound to
    // no session, until its user logs in again. Runs that end on the way back are recorded; a run
    // that cannot be taken up is logged and stays in the journal, charged no time, and its test is
    // not offered to its user afresh meanwhile. A journal whose users or tests are not this
    // database's is set aside whole. Returns the runs going on.
    std::size_t TakeUpRuns(journal::TRunJournal& journal);
    // The runs in progress when the clocks were last advanced.
    std::size_t RunsInProgress() const { return runsInProgress_.load(); }
    // Told the runs in progress after every tick.
    void OnTick(std::function<void(std::size_t running)> observer) { tickObserver_ = std::move(observer); }

    // Under RequestLock.
    const TSessionTable& Sessions() const { return sessions_; }
    const TRegInputs& RegInputs() const { return regInputs_; }

private:
    using TCommand = void (TAboutFrm::*)(http::RequestContext&);
    struct TCommandEntry {
        std::string_view Name;
        TCommand Run;
        // Logs in or out, registers, or moves a run: refused without the session's token, and when
        // another site's page asks.
        bool ChangesState;
        // Works in memory alone: on the run (its journal is written on a thread of its own), or on
        // the sessions once the password has been checked. Waits on no file and no database.
        bool InMemory = false;
        // Logs in or registers: works from a login page whose session the server no longer holds
        // (one of an earlier run of the server). Any other command that changes state, sent from a
        // page of a user whose session has gone since, shows the login page again.
        bool OpensSession = false;
    };
    static const TCommandEntry* FindCommand(std::string_view name);
    // The command a request names; none for a file.
    static const TCommandEntry* CommandOf(const http::HttpRequest& request);
    static bool IsLogin(const http::HttpRequest& request);

    // Account commands.
    void Index(http::RequestContext& context);
    void Autch(http::RequestContext& context);
    void Home(http::RequestContext& context);
    void Register(http::RequestContext& context);
    void AddUser(http::RequestContext& context);
    void Results(http::RequestContext& context);
    void Report(http::RequestContext& context);
    // Test commands.
    void RunTest(http::RequestContext& context);
    void TestView(http::RequestContext& context);
    void ResumeTest(http::RequestContext& context);
    void TestInput(http::RequestContext& context);
    void Exit(http::RequestContext& context);
    void Terminate(http::RequestContext& context);

    void ServeStaticFile(http::RequestContext& context);
    // The error page of a failure of `request` (see Describe), carrying the session's token; a
    // failure whose message is not for the examinee goes to the log. Safe with or without the
    // request lock held.
    std::string RenderErrorPage(const std::exception& error, const std::string& request, const std::string& token);
    // What the request's token says of the page that sent it (see TSessionTokens).
    TSessionTokens::TPage PageOf(const http::RequestContext& context) const;
    static std::string TokenField(const http::RequestContext& context);
    // The session's token for a page; the browser is handed the session's cookie, so that it
    // presents the id again with the page's forms.
    std::string TokenFor(http::RequestContext& context);
    // The session's token, or empty: a failed request does not make the browser a session.
    std::string TokenOf(http::RequestContext& context);
    // The login page, with a notice when it shows again for a reason; a user already in goes home.
    void ShowIndex(http::RequestContext& context, std::string_view notice);
    // A browser without a live session is to get a page with a token: a new session of its
    // address, which the login throttle may make wait.
    void OpenSession(http::RequestContext& context);
    // The session has gone or has a new id: what was remembered for it goes.
    void ForgetSession(const std::string& sessionId);
    // Names the request and the user of its session for the log.
    std::string Describe(http::RequestContext& context);

    // A user's line held for one request: his other requests wait for it, nobody else's do.
    struct TLineHold {
        std::shared_ptr<TSessionLine> Line;
        std::unique_lock<std::mutex> Lock;
        explicit operator bool() const { return Line != nullptr; }
        TSessionLine* operator->() const { return Line.get(); }
    };
    // The line bound to the session, held, still bound once its lock is had; empty when there is
    // none. The caller holds no lock.
    TLineHold HoldLine(std::string_view sessionId);
    // The session's line, held; empty after `redirect` has been answered when there is none.
    TLineHold HoldOrRedirect(http::RequestContext& context, std::string_view redirect);
    // The user of the session's line, without holding it; nothing when there is none.
    std::optional<int> UserOf(std::string_view sessionId);
    // Binds the user to the request's session under a new session id; the session his line had
    // before ends.
    void BindUser(http::RequestContext& context, int userId);
    // The session's line loses its session: it goes, unless its run goes on (Tick drops it once
    // the run is over); its user may log in again and find the run going. The caller holds no lock.
    void ReleaseLine(std::string_view sessionId);
    // Refuses a test that the main page would not offer the user, before his running run is touched.
    void CheckOffered(const TSessionLine& line, int testId);
    // Why the runs cannot be this database's (a user or a test that is another here); empty when they can.
    std::string ForeignRuns(const std::vector<journal::TRunHistory>& runs);
    // Raises the page that tells the user his run is kept, when he has one the server could not take
    // up (of the test, or of any test when testId is -1).
    void CheckNotKept(int userId, int testId);

    TDataManager& Data();
    TPageBuilder& Pages();
    void SetPage(http::RequestContext& context, xml::DocPtr page);
    // The body is `render`'s HTML, made once the line's lock is released; a failure shows the
    // error page as one under the lock does.
    void RenderAfterUnlock(http::RequestContext& context, std::function<std::string()> render);

    const TSettingsManager& settings_;
    const TErrorManager& errors_;
    TTransformProcessor& transformer_;
    std::optional<TServerModules> modules_;
    std::optional<TPageBuilder> pages_;
    // Checks the passwords of logins before any lock is taken; none without a database.
    std::optional<TLoginLookup> logins_;
    TServerLog& log_;
    http::StaticFiles staticFiles_;

    std::recursive_mutex requestLock_;
    TSessionTable sessions_;
    TRegInputs regInputs_;
    const TSessionTokens tokens_;
    // Registrations take turns: the check that a login is free and its insert go together. Also
    // guards the registration limit.
    std::mutex registrationLock_;
    TClientLimits limits_;
    std::atomic<std::size_t> runsInProgress_{0};
    // The runs the journal keeps that could not be taken up: the test's name by user and test.
    // Under RequestLock.
    std::map<std::pair<int, int>, std::string> keptRuns_;
    std::function<void(std::size_t)> tickObserver_;
};

}  // namespace zelmora
