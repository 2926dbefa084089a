#pragma once

#include "console/core/DataModule2.h"
#include "console/main/WardenryApp.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <memory>

class QAction;
class QTreeView;

namespace zelmora::console {

class TForm1;

// Readies `folder` as the console finds a program folder: the database the server made, the data
// folders and one stored test; returns the console's layer connected to it, to seed rows through.
std::unique_ptr<TDataModule2> SeedProgramFolder(const std::filesystem::path& folder);

// A user of that login, names and group, added through `module`; returns the user's key.
int AddPerson(TDataModule2& module, const char* login, const char* last, const char* first, const char* group);

// The console started whole, offscreen, on a program folder seeded by the test: what the console's
// window tests stand on.
class TSeededConsole {
protected:
    // A fresh folder with its database, `seed_` connected to it; the message record starts empty.
    void MakeFolder();
    // The program on the folder with `dialogs` (null: the program's own), its main window shown.
    void StartConsole(std::unique_ptr<IConsoleDialogs> dialogs);
    // Ends the program and removes the folder.
    void EndConsole();

    TForm1& Frm() { return app_->MainForm(); }
    QTreeView& List();
    QAction& Action(const char* name);

    std::unique_ptr<zelmora::testing::ScopedProgramFolder> folder_;
    std::unique_ptr<TDataModule2> seed_;
    std::unique_ptr<TWardenryApp> app_;
};

}  // namespace zelmora::console
