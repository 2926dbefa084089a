/*
 * Prepares a program folder and runs the console on it for the window tests. MakeFolder comes
 * first and opens a separate connection for seeding, StartConsole then builds the program on the
 * same folder, and EndConsole takes everything down in reverse.
 */
#include "console/main/tests/SeededConsole.h"

#include "console/main/Form1.h"
#include "console/settings/AppSettings.h"
#include "desktop/Dialogs.h"
#include "desktop/testing/WidgetDriving.h"
#include "server/DataManager.h"
#include "server/SettingsManager.h"

#include <QAction>
#include <QTest>
#include <QTreeView>

#include <fstream>

namespace zelmora::console {

namespace fs = std::filesystem;
using desktop::testing::Find;

std::unique_ptr<TDataModule2> SeedProgramFolder(const fs::path& folder)
{
    for (const char* sub : {"data/Reports", "data/ViewProfiles", "data/MarkProfiles", "cache/test"})
        fs::create_directories(folder / sub);
    std::ofstream(folder / "cache/test/content.xml") << "<test/>";
    // The server's manager lives for this statement only; it is gone before the console's module
    // connects to the same folder.
    static_cast<void>(TDataManager(TSettingsManager(folder)));
    auto module = std::make_unique<TDataModule2>(TDataPaths::InProgramFolder(folder));
    module->Connect();
    return module;
}

int AddPerson(TDataModule2& module, const char* login, const char* last, const char* first, const char* group)
{
    TUserInfo info;
    info.SysLogin = login;
    info.LastName = last;
    info.FirstName = first;
    info.GroupName = group;
    return module.AddUser(info);
}

void TSeededConsole::MakeFolder()
{
    // The record is shared by the whole process, so messages from an earlier test would otherwise
    // be counted in this one.
    desktop::TDialogs::Instance().ClearRecord();
    folder_ = std::make_unique<zelmora::testing::ScopedProgramFolder>();
    seed_ = SeedProgramFolder(folder_->Path());
}

void TSeededConsole::StartConsole(std::unique_ptr<IConsoleDialogs> dialogs)
{
    auto settings = std::make_unique<TAppSettins>(folder_->Path() / "ini", folder_->Path() / "displ");
    app_ = std::make_unique<TWardenryApp>(std::move(settings), std::move(dialogs));
    app_->Start();
    QVERIFY(QTest::qWaitForWindowExposed(&Frm()));
}

void TSeededConsole::EndConsole()
{
    // The order matters: the program and the seeding connection must let go of the database before
    // the folder is removed.
    app_.reset();
    seed_.reset();
    folder_.reset();
}

// Valid only between StartConsole and EndConsole, since the main form belongs to app_.
QTreeView& TSeededConsole::List()
{
    return *Find<QTreeView>(Frm(), "ListView1");
}

QAction& TSeededConsole::Action(const char* name)
{
    return *Find<QAction>(Frm(), name);
}

}  // namespace zelmora::console
