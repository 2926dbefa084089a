#pragma once

#include "console/main/ConsoleDialogs.h"

#include <memory>

namespace zelmora::console {

class TAppSettins;
class TDataModule2;
class TForm1;

// The console program: its settings, its data module and its main window, made in this order; the
// database is opened by the window when it is first shown. The QApplication must exist first; the
// caller runs its event loop. Writes the settings at exit.
class TWardenryApp {
public:
    // The settings in the user's folders and the dialogs the program has.
    TWardenryApp();
    // Other settings and dialogs (tests); null dialogs take the program's own (TProgramDialogs).
    TWardenryApp(std::unique_ptr<TAppSettins> settings, std::unique_ptr<IConsoleDialogs> dialogs);
    TWardenryApp(const TWardenryApp&) = delete;
    TWardenryApp& operator=(const TWardenryApp&) = delete;
    ~TWardenryApp();

    void Start();

    TAppSettins& Settings() { return *settings_; }
    TDataModule2& DataModule() { return *module_; }
    TForm1& MainForm() { return *form_; }

private:
    std::unique_ptr<TAppSettins> settings_;
    std::unique_ptr<TDataModule2> module_;
    std::unique_ptr<IConsoleDialogs> dialogs_;
    std::unique_ptr<TForm1> form_;
};

}  // namespace zelmora::console
