#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zelmora::console {

// The maintenance run behind the optimisation dialog: stop the server, purge the database, clean
// the test storage, start the server again, with progress and cancel shared with the window.
class TOptimizeSteps {
public:
    enum class Kind : std::uint8_t { StopServer = 0, OptimizeDatabase = 1, CleanStore = 2, StartServer = 3 };
    // The row's picture in the dialog's list.
    enum class Image : int { Waiting = 0, Working = 1, Done = 2, NotDone = 3 };
    enum class Outcome { Finished, Cancelled };

    struct Step {
        Kind StepKind;
        std::string Caption;
        Image RowImage = Image::Waiting;
    };

    // What the run calls; the window supplies them. `Cancelled` is read after each step (the
    // window's event pump runs in `RowChanged`); the data layer's own loops read it too.
    struct Actions {
        std::function<void()> StopServer;
        std::function<void()> StartServer;
        std::function<void()> OptimizeDatabase;
        std::function<void()> CleanStore;
        // Whether to clean the storage, as the administrator answered before the walk; false
        // leaves that row not done.
        std::function<bool()> ConfirmCleanStore;
        std::function<bool()> Cancelled;
        std::function<void(std::size_t row)> RowChanged;
    };

    static constexpr const char* kCaption = "Оптимизация БД";
    static constexpr const char* kFinishedCaption = "Оптимизация БД (Завершено)";
    static constexpr const char* kFinishedMessage = "Оптимизация завершена";
    static constexpr const char* kCancelledMessage = "Прервано пользователем";
    static constexpr const char* kStoreQuestion = "Удалить неиспользуемые файлы из хранилища тестов?";
    static constexpr const char* kConfirmCaption = "Подтверждение";

    // The second question before a server with examinees in a test is stopped.
    static std::string RunsQuestion(int runs);

    // The server steps are listed only for a server found running.
    explicit TOptimizeSteps(bool serverRunning);

    const std::vector<Step>& Steps() const { return steps_; }

    // Walks the steps once. A cancel or an error of a step ends the walk (the error is raised);
    // either way a server the walk has stopped is started again.
    Outcome Run(const Actions& actions);

private:
    void SetImage(const Actions& actions, std::size_t row, Image image);
    // Marks `from` and every later row not done and starts a server the run has stopped.
    void Abandon(const Actions& actions, std::size_t from, bool serverStopped);

    std::vector<Step> steps_;
};

}  // namespace zelmora::console
