/*
 * Drives TOptimizeSteps with recorded actions in place of a real server, database and store. Each
 * case states which actions must run, in what order, and which image each row must end with.
 * Recorder supplies the actions and can make one of them throw or raise the cancel flag. The cases
 * cover complete runs, a declined storage step, cancels and errors.
 */
#include "console/server/OptimizeSteps.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmora::console {
namespace {

using Image = TOptimizeSteps::Image;

// Records what the run did, in order; one action can fail or ask to cancel.
struct Recorder {
    std::vector<std::string> calls;
    std::string failAt;
    std::string cancelAfter;
    bool cleanAnswer = true;
    bool cancelled = false;

    // The name is recorded before the failure is thrown, so a failing action still shows up in
    // calls. A cancel is raised only after the action has been recorded, as if the user had
    // pressed the button while it ran.
    void Call(const std::string& name)
    {
        calls.push_back(name);
        if (name == failAt)
            throw Error("cannot " + name);
        if (name == cancelAfter)
            cancelled = true;
    }

    // The actions point back to this recorder, so it has to outlive the run. The answer and the
    // cancel flag are read when the run asks for them, which lets a cancel raised inside one
    // action be seen afterwards. The row callback is left empty, so a run has to work without one.
    TOptimizeSteps::Actions Actions()
    {
        return {[this] { Call("stop"); },
                [this] { Call("start"); },
                [this] { Call("database"); },
                [this] { Call("store"); },
                [this] { return cleanAnswer; },
                [this] { return cancelled; },
                {}};
    }
};

std::vector<std::string> Captions(const TOptimizeSteps& steps)
{
    std::vector<std::string> captions;
    for (const auto& step : steps.Steps())
        captions.push_back(step.Caption);
    return captions;
}

std::vector<Image> Images(const TOptimizeSteps& steps)
{
    std::vector<Image> images;
    for (const auto& step : steps.Steps())
        images.push_back(step.RowImage);
    return images;
}

// A run for a stopped server has two rows instead of four, which shifts the row numbers: the
// database step is row 1 with a running server and row 0 without.
TEST(OptimizeSteps, ListsTheServerStepsOnlyForARunningServer)
{
    EXPECT_EQ(Captions(TOptimizeSteps(true)),
              (std::vector<std::string>{"Остановка сервера", "Оптимизация БД", "Оптимизация хранилища тестов",
                                        "Запуск сервера"}));
    EXPECT_EQ(Captions(TOptimizeSteps(false)),
              (std::vector<std::string>{"Оптимизация БД", "Оптимизация хранилища тестов"}));
}

TEST(OptimizeSteps, WalksEveryStepAndReportsEachRow)
{
    struct Case {
        const char* name;
        bool serverRunning;
        bool cleanAnswer;
        std::vector<std::string> calls;
        std::vector<Image> images;
    };
    // Declining the storage step skips only that step: "store" is missing from the calls and row 2
    // ends as NotDone, yet the server is started again and the outcome is still Finished.
    const Case cases[] = {
        {"running server", true, true, {"stop", "database", "store", "start"},
         {Image::Done, Image::Done, Image::Done, Image::Done}},
        {"storage declined", true, false, {"stop", "database", "start"},
         {Image::Done, Image::Done, Image::NotDone, Image::Done}},
        {"server not running", false, true, {"database", "store"}, {Image::Done, Image::Done}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        recorder.cleanAnswer = c.cleanAnswer;
        TOptimizeSteps steps(c.serverRunning);
        std::vector<std::pair<std::size_t, Image>> rows;
        auto actions = recorder.Actions();
        // Copies the image at the moment of the call, because the row changes again later in the
        // run and the final images would hide the Working state.
        actions.RowChanged = [&](std::size_t row) { rows.emplace_back(row, steps.Steps()[row].RowImage); };
        EXPECT_EQ(steps.Run(actions), TOptimizeSteps::Outcome::Finished);
        EXPECT_EQ(recorder.calls, c.calls);
        EXPECT_EQ(Images(steps), c.images);
        // Has to be an ASSERT, since front() on an empty vector is undefined.
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), std::make_pair(std::size_t{0}, Image::Working));
    }
}

// Once the run has stopped the server it starts it again, whatever ends the run early; a server
// that was not running is never started.
TEST(OptimizeSteps, AServerItStoppedIsStartedAgainAfterACancelOrAnError)
{
    struct Case {
        const char* name;
        bool serverRunning;
        std::string failAt;
        std::string cancelAfter;
        std::vector<std::string> calls;
        std::vector<Image> images;
    };
    // A cancel during a step leaves its row NotDone even though its action ran: "cancel after the
    // stop" calls stop, marks row 0 NotDone, skips both optimisations and still starts the server.
    // When the stop itself fails, nothing was stopped, so start is not called and all four rows
    // stay NotDone.
    const Case cases[] = {
        {"database fails", true, "database", "", {"stop", "database", "start"},
         {Image::Done, Image::NotDone, Image::NotDone, Image::Done}},
        {"storage fails", true, "store", "", {"stop", "database", "store", "start"},
         {Image::Done, Image::Done, Image::NotDone, Image::Done}},
        {"cancel after the stop", true, "", "stop", {"stop", "start"},
         {Image::NotDone, Image::NotDone, Image::NotDone, Image::Done}},
        {"cancel in the database step", true, "", "database", {"stop", "database", "start"},
         {Image::Done, Image::NotDone, Image::NotDone, Image::Done}},
        {"stop fails", true, "stop", "", {"stop"},
         {Image::NotDone, Image::NotDone, Image::NotDone, Image::NotDone}},
        {"cancel without a running server", false, "", "database", {"database"},
         {Image::NotDone, Image::NotDone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        recorder.failAt = c.failAt;
        recorder.cancelAfter = c.cancelAfter;
        TOptimizeSteps steps(c.serverRunning);
        // A cancel is an ordinary outcome, while a failed action has to reach the caller as an
        // exception.
        if (c.failAt.empty()) {
            EXPECT_EQ(steps.Run(recorder.Actions()), TOptimizeSteps::Outcome::Cancelled);
        } else {
            try {
                steps.Run(recorder.Actions());
                ADD_FAILURE() << "no error";
            } catch (const Error& error) {
                // The message has to be that of the action that failed, unchanged by the restart
                // that follows it.
                EXPECT_EQ(std::string(error.what()), "cannot " + c.failAt);
            }
        }
        // Checked after both branches, since the restart has to happen whether the run returned or
        // threw.
        EXPECT_EQ(recorder.calls, c.calls);
        EXPECT_EQ(Images(steps), c.images);
    }
}

}  // namespace
}  // namespace zelmora::console
