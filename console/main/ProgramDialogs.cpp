#include "console/main/ProgramDialogs.h"

#include "console/accounts/EditDocsDlg.h"
#include "console/accounts/EditGroopDlg.h"
#include "console/accounts/EditUserDlg.h"
#include "console/profiledlgs/EditMarkDlg.h"
#include "console/profiledlgs/EditViewProfDlg.h"
#include "console/reports/ReportMakerFrm.h"
#include "console/testdialogs/AppointedTestsDlg.h"
#include "console/testdialogs/EditTestDlg.h"
#include "console/testdialogs/SetAppointDlg.h"
#include "console/testdialogs/SetTestFileDlg.h"
#include "console/testdialogs/ShowResultDlg.h"

#include "desktop/about/AboutBox.h"

namespace zelmora::console {

namespace {

// Made on first use as a child of the owner; Qt frees it with the owner.
template <class Dialog, class... Args>
Dialog& Made(QPointer<Dialog>& dialog, QWidget* owner, Args&... args)
{
    if (dialog.isNull())
        dialog = new Dialog(args..., owner);
    return *dialog;
}

}  // namespace

TProgramDialogs::TProgramDialogs(TDataModule2& module, TAppSettins* settings) : module_(module), settings_(settings)
{
}

bool TProgramDialogs::Provides(TDialog dialog) const
{
    switch (dialog) {
    case TDialog::User:
    case TDialog::Group:
    case TDialog::Test:
    case TDialog::MarkProfile:
    case TDialog::ViewProfile:
    case TDialog::Result:
    case TDialog::AppointedTests:
    case TDialog::Documents:
    case TDialog::About:
        return true;
    case TDialog::ResultsTable:
    case TDialog::Protocol:
        return settings_ != nullptr;
    default:
        return false;
    }
}

void TProgramDialogs::Centre(QWidget& dialog) const
{
    if (owner_)
        dialog.move(owner_->frameGeometry().center() - dialog.rect().center());
}

TSetAppointDlg& TProgramDialogs::AppointDlg() { return Made(appointDlg_, owner_); }

TReportMakerFrm& TProgramDialogs::ReportMaker() { return Made(reportMaker_, owner_, module_, *settings_); }

std::optional<int> TProgramDialogs::LoadUser(int key, bool copy)
{
    TEditUserDlg& dialog = Made(userDlg_, owner_, module_);
    Centre(dialog);
    const std::optional<TAccountRow> row = dialog.LoadUser(key, copy);
    return row ? std::optional<int>(row->Key) : std::nullopt;
}

std::optional<int> TProgramDialogs::LoadGroup(int key, bool copy)
{
    TEditGroopDlg& dialog = Made(groupDlg_, owner_, module_);
    Centre(dialog);
    const std::optional<TAccountRow> row = dialog.LoadGroup(key, copy);
    return row ? std::optional<int>(row->Key) : std::nullopt;
}

std::optional<int> TProgramDialogs::LoadTest(int key, bool copy)
{
    TSetTestFileDlg& fileDlg = Made(testFileDlg_, owner_, module_);
    TSetAppointDlg& appointDlg = AppointDlg();
    TEditTestDlg& dialog = Made(testDlg_, owner_, module_, fileDlg, appointDlg);
    Centre(dialog);
    if (!dialog.Edit(key, copy))
        return std::nullopt;
    return dialog.Key();
}

std::optional<std::string> TProgramDialogs::LoadProfile(TProfileKind kind, const std::string& fileName, bool copy)
{
    if (kind == TProfileKind::Mark) {
        TEditMarkDlg& dialog = Made(markDlg_, owner_, module_);
        Centre(dialog);
        return dialog.LoadProfile(fileName, copy);
    }
    TEditViewProfDlg& dialog = Made(viewDlg_, owner_, module_);
    Centre(dialog);
    return dialog.LoadProfile(fileName, copy);
}

void TProgramDialogs::LoadResult(int key)
{
    TShowResultDlg& dialog = Made(resultDlg_, owner_, module_);
    dialog.LoadResult(key);
    Centre(dialog);
    dialog.exec();
}

void TProgramDialogs::LoadFor(int key, bool isUser)
{
    TSetAppointDlg& appointDlg = AppointDlg();
    TAppointedTestsDlg& dialog = Made(appointedDlg_, owner_, module_, appointDlg);
    Centre(dialog);
    dialog.Edit(key, isUser);
}

void TProgramDialogs::MakeResultsTable(bool withProgress)
{
    if (settings_)
        ReportMaker().MakeResultsTable(withProgress);
}

void TProgramDialogs::MakeProtocol(int resultKey)
{
    if (settings_)
        ReportMaker().MakeProtocol(resultKey);
}

// The filter, the options, the optimisation and the search come with
// their own dialogs; until then the window shows their commands disabled.
bool TProgramDialogs::EditFilter(TRFilter&) { return false; }
IConsoleDialogs::TFilterOfferAnswer TProgramDialogs::OfferFilter(const std::string&, const std::string&) { return {}; }
void TProgramDialogs::Options() {}
void TProgramDialogs::Optimize() {}
void TProgramDialogs::ShowSearch(QAbstractItemView&) {}
void TProgramDialogs::HideSearch() {}

void TProgramDialogs::Documents()
{
    Made(docsDlg_, owner_, module_).exec();
}

void TProgramDialogs::About()
{
    desktop::TAboutBox box(desktop::BuildAboutInfo("Wardenry"), owner_);
    box.exec();
}

}  // namespace zelmora::console
