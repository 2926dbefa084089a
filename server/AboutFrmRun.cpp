// The commands of a test run: starting, showing, answering, resuming and leaving it.
#include "server/AboutFrm.h"

#include "platform/NumberText.h"
#include "server/DataManager.h"
#include "server/ServerException.h"
#include "server/http/RequestContext.h"

#include <chrono>
#include <climits>

namespace zelmora {

namespace {

constexpr const char* kRunsUsedUp = "104";
constexpr const char* kRunNotFinished = "105";
constexpr const char* kOtherFailure = "100";
// Storing a run takes a few milliseconds; longer means the database or the disk is in trouble.
constexpr std::chrono::milliseconds kRecordWait{2000};
// The journal syncs within milliseconds; a disk in trouble holds the answer no longer than this:
// the examinee is then told that his answers are not saved yet (the run goes on in memory, the
// journal keeps trying, and his page asks again until they are written).
constexpr std::chrono::milliseconds kJournalWait{3'000};
// Answers a page turn with `moveOn` (the next page, or the way to it) once the run's changes are on
// disk, and otherwise with the page that says they are not saved yet.
void UnlessSaved(http::RequestContext& context, const TRunningTest::TChangesDurable& durable,
                 std::function<std::string(int)> waitingPage, std::function<void(http::HttpResponse&)> moveOn)
{
    context.Response().CompleteAfterUnlock([durable, waitingPage = std::move(waitingPage),
                                            moveOn = std::move(moveOn)](http::HttpResponse& response) {
        if (durable.Done())
            return moveOn(response);
        // Accepted, not yet kept: no page of the run is shown before its answers are on disk.
        response.SetStatus(202);
        response.SetBody(waitingPage(durable.Trouble()));
    });
}

// The answer to a change of the run waits until the change is on disk, and for a run that has just
// ended, a little for it to be stored, so that its end page can say so. The journal and the
// recorder wake the answer the moment each is done.
void AwaitRunSaved(http::RequestContext& context, const TRunningTest& test, bool ended)
{
    http::HttpResponse& response = context.Response();
    const TRunningTest::TChangesDurable durable = test.ChangesDurable();
    if (!durable.Done())
        response.AwaitBeforeComplete([durable] { return durable.Done(); }, kJournalWait,
                                     [durable](http::HttpResponse::WakeUp wakeUp) { durable.WhenDone(std::move(wakeUp)); });
    const std::shared_ptr<const TRecordState> record = ended ? test.LastRecord() : nullptr;
    if (record != nullptr && !record->Saved())
        response.AwaitBeforeComplete([record] { return record->Saved(); }, kRecordWait,
                                     [record](http::HttpResponse::WakeUp wakeUp) { record->WhenSaved(std::move(wakeUp)); });
}

}  // namespace

void TAboutFrm::CheckNotKept(int userId, int testId)
{
    std::string name;
    {
        const std::lock_guard table(requestLock_);
        const auto found = keptRuns_.lower_bound({userId, testId == -1 ? INT_MIN : testId});
        if (found == keptRuns_.end() || found->first.first != userId || (testId != -1 && found->first.second != testId))
            return;
        name = found->second;
    }
    throw EServerException(kOtherFailure, "Ваш незавершённый тест «" + name +
                                              "» сохранён на сервере, но продолжить его сейчас нельзя. Не начинайте "
                                              "тест заново: обратитесь к администратору.");
}

void TAboutFrm::CheckOffered(const TSessionLine& line, int testId)
{
    CheckNotKept(line.UserId, testId);
    const bool restartsOwnRun = line.Test->IsRunning() && line.Test->TestId() == testId;
    // Raises "Тест не найден" for a test that is missing, deleted or not appointed to the user.
    const TTestInfo info = Data().GetTestInfo(testId, line.UserId);
    if (line.Test->RunsLeft(testId, info) == 0 && !restartsOwnRun)
        throw EServerException(kRunsUsedUp);
}

void TAboutFrm::RunTest(http::RequestContext& context)
{
    const std::optional<int> testId = TryParseInt(context.Request().FieldValue("id").value_or(""));
    const TLineHold line = testId ? HoldLine(context.SessionId()) : TLineHold{};
    if (!line) {
        context.Response().Redirect("/index");
        return;
    }
    // A crafted id must not cost the user the run he is in the middle of.
    CheckOffered(*line.Line, *testId);
    if (line->Test->IsRunning()) {
        try {
            line->Test->StopByUser();
        } catch (const std::exception&) {
            context.Response().Redirect("/index");
            return;
        }
    }
    line->Test->Start(*testId);
    context.Response().Redirect("/testview");
    AwaitRunSaved(context, *line->Test, false);
}

void TAboutFrm::TestView(http::RequestContext& context)
{
    const TLineHold line = HoldOrRedirect(context, "/index");
    if (!line)
        return;
    // Also a test never started: the login page sends a bound session on to its main page.
    std::function<std::string()> render;
    try {
        render = line->Test->PageRenderer(TokenFor(context));
    } catch (const std::exception&) {
        context.Response().Redirect("/index");
        return;
    }
    // Changes once on disk stay there: only a page whose changes are not yet may need the other page.
    const TRunningTest::TChangesDurable durable = line->Test->ChangesDurable();
    std::function<std::string(int)> waiting;
    if (!durable.Done()) {
        waiting = line->Test->WaitingPageRenderer(TokenFor(context));
        context.Response().AwaitBeforeComplete([durable] { return durable.Done(); }, kJournalWait,
                                               [durable](http::HttpResponse::WakeUp wakeUp) { durable.WhenDone(std::move(wakeUp)); });
    }
    UnlessSaved(context, durable, std::move(waiting), [render = std::move(render)](http::HttpResponse& response) {
        try {
            response.SetBody(render());
        } catch (const std::exception&) {
            response.Redirect("/index");
        }
    });
}

void TAboutFrm::ResumeTest(http::RequestContext& context)
{
    const TLineHold line = HoldOrRedirect(context, "/index");
    if (!line)
        return;
    line->Test->Resume();
    context.Response().Redirect("/testview");
}

void TAboutFrm::TestInput(http::RequestContext& context)
{
    const TLineHold line = HoldOrRedirect(context, "/index");
    if (!line)
        return;
    const bool wasRunning = line->Test->IsRunning();
    try {
        line->Test->ApplyInput(context.Request().Fields(), context.Request().ArrivedAt());
    } catch (const EServerException&) {
        // Answers beyond what a page may hold: nothing changed, and the examinee is told so.
        context.Response().SetStatus(413);
        throw;
    } catch (const std::exception&) {
        context.Response().Redirect("/index");
        return;
    }
    // The end page then tells whether the result is stored.
    AwaitRunSaved(context, *line->Test, wasRunning && !line->Test->IsRunning());
    UnlessSaved(context, line->Test->ChangesDurable(), line->Test->WaitingPageRenderer(TokenOf(context)),
                [](http::HttpResponse& response) { response.Redirect("testview"); });
}

void TAboutFrm::Exit(http::RequestContext& context)
{
    const TLineHold line = HoldOrRedirect(context, "/index");
    if (!line)
        return;
    if (line->Test->IsRunning())
        throw EServerException(kRunNotFinished);
    {
        const std::lock_guard table(requestLock_);
        sessions_.Remove(context.SessionId());
    }
    context.SetSessionBound(false);
    context.Response().Redirect("/index");
}

void TAboutFrm::Terminate(http::RequestContext& context)
{
    const TLineHold line = HoldOrRedirect(context, "/index");
    if (!line)
        return;
    // The redirect stands even when recording fails; the failure is then the body.
    context.Response().Redirect("/index");
    line->Test->StopByUser();
    AwaitRunSaved(context, *line->Test, false);
    {
        const std::lock_guard table(requestLock_);
        sessions_.Remove(context.SessionId());
    }
    context.SetSessionBound(false);
}

}  // namespace zelmora
