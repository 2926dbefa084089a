/*
 * Walks database maintenance as a list of rows: the constructor builds the list, and Run goes
 * through it in order, calling the window's actions and reporting picture changes through
 * SetImage. Run tracks in serverStopped whether it has taken the server down; on a cancel or an
 * error it passes that to Abandon, which marks the remaining rows and brings the server back.
 */
#include "console/server/OptimizeSteps.h"

namespace zelmora::console {

std::string TOptimizeSteps::RunsQuestion(int runs)
{
    return "Сейчас тест проходят экзаменуемых: " + std::to_string(runs) +
           ".\r\nНа время оптимизации сервер будет остановлен; их ответы сохранятся, и после запуска "
           "сервера они продолжат тест.\r\nОстановить сервер?";
}

TOptimizeSteps::TOptimizeSteps(bool serverRunning)
{
    if (serverRunning)
        steps_.push_back({Kind::StopServer, "Остановка сервера"});
    steps_.push_back({Kind::OptimizeDatabase, "Оптимизация БД"});
    steps_.push_back({Kind::CleanStore, "Оптимизация хранилища тестов"});
    if (serverRunning)
        steps_.push_back({Kind::StartServer, "Запуск сервера"});
}

void TOptimizeSteps::SetImage(const Actions& actions, std::size_t row, Image image)
{
    steps_[row].RowImage = image;
    if (actions.RowChanged)
        actions.RowChanged(row);
}

// The restart looks only at the last row, so the start step must stay last in the list; back() is
// valid because the database and storage rows are always there.
void TOptimizeSteps::Abandon(const Actions& actions, std::size_t from, bool serverStopped)
{
    // With four rows and a cancel after row 1, rows 1 to 3 become not done, then row 3 turns
    // working and done as the server restarts.
    for (std::size_t row = from; row < steps_.size(); ++row)
        SetImage(actions, row, Image::NotDone);
    // Maintenance that ends early must not leave the test server down for the candidates.
    if (serverStopped && steps_.back().StepKind == Kind::StartServer) {
        const std::size_t last = steps_.size() - 1;
        SetImage(actions, last, Image::Working);
        actions.StartServer();
        SetImage(actions, last, Image::Done);
    }
}

TOptimizeSteps::Outcome TOptimizeSteps::Run(const Actions& actions)
{
    bool serverStopped = false;
    for (std::size_t row = 0; row < steps_.size(); ++row) {
        SetImage(actions, row, Image::Working);
        Image result = Image::Done;
        try {
            switch (steps_[row].StepKind) {
            case Kind::StopServer:
                actions.StopServer();
                // Set only once the call has returned, so a stop that raises causes no restart.
                serverStopped = true;
                break;
            case Kind::OptimizeDatabase:
                actions.OptimizeDatabase();
                break;
            case Kind::CleanStore:
                // Declining leaves this row not done but does not end the walk.
                if (actions.ConfirmCleanStore())
                    actions.CleanStore();
                else
                    result = Image::NotDone;
                break;
            case Kind::StartServer:
                // Cleared before the call, so Abandon does not repeat a start that raised.
                serverStopped = false;
                actions.StartServer();
                break;
            }
        } catch (...) {
            // The step's own error is the one the user sees, even when the restart fails too.
            try {
                Abandon(actions, row, serverStopped);
            } catch (...) {
            }
            throw;
        }
        SetImage(actions, row, result);
        if (actions.Cancelled()) {
            Abandon(actions, row, serverStopped);
            return Outcome::Cancelled;
        }
    }
    return Outcome::Finished;
}

}  // namespace zelmora::console
