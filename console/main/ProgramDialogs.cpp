/*
 * Runs the console's dialogs for the main window and turns what the user did in them into plain
 * results: a key, a file name, a yes or no. A call takes its dialog from Made, which builds it
 * under the owner or hands back the one already kept in a QPointer member, then usually centres it
 * and runs it. The module and the settings are borrowed by reference, so both must outlive this
 * object. SetOwner has to come before the first dialog, because a dialog's parent is fixed when it
 * is made.
 */
#include "console/main/ProgramDialogs.h"

#include "console/accounts/EditDocsDlg.h"
#include "console/accounts/EditGroopDlg.h"
#include "console/accounts/EditUserDlg.h"
#include "console/finddlgs/AdvancedMsgDlg.h"
#include "console/finddlgs/FilterDlg.h"
#include "console/finddlgs/SearchDlg.h"
#include "console/optionsdlg/OptionsDlg.h"
#include "console/profiledlgs/EditMarkDlg.h"
#include "console/profiledlgs/EditViewProfDlg.h"
#include "console/serverdlg/OptimizeDlg.h"
#include "console/settings/AppSettings.h"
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
    // The QPointer turns null when Qt destroys the dialog, so a later call builds a new one
    // instead of touching a dead object. The arguments count only at that moment; for a dialog
    // that already exists they are ignored. The dialog's constructor must take them in this order,
    // with the owner last.
    if (dialog.isNull())
        dialog = new Dialog(args..., owner);
    return *dialog;
}

}  // namespace

TProgramDialogs::TProgramDialogs(TDataModule2& module, TAppSettins& settings) : module_(module), settings_(settings) {}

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
    case TDialog::Options:
    case TDialog::Documents:
    case TDialog::Optimize:
    case TDialog::About:
    case TDialog::Filter:
    case TDialog::FilterOffer:
    case TDialog::Search:
    case TDialog::ResultsTable:
    case TDialog::Protocol:
        return true;
    default:
        return false;
    }
}

void TProgramDialogs::Centre(QWidget& dialog) const
{
    // Both centres are points, and their difference is the new top left corner. An owner frame of
    // 800 by 600 at (100, 100) has its centre at (499, 399); a dialog of 400 by 200 has its own at
    // (199, 99), so it moves to (300, 300). Without an owner the dialog stays where it is.
    if (owner_)
        dialog.move(owner_->frameGeometry().center() - dialog.rect().center());
}

TSetAppointDlg& TProgramDialogs::AppointDlg() { return Made(appointDlg_, owner_); }

TReportMakerFrm& TProgramDialogs::ReportMaker() { return Made(reportMaker_, owner_, module_, settings_); }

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
    // Both choosers are fetched before the test dialog because its constructor takes them.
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
    // A kind other than Mark ends up here.
    TEditViewProfDlg& dialog = Made(viewDlg_, owner_, module_);
    Centre(dialog);
    return dialog.LoadProfile(fileName, copy);
}

void TProgramDialogs::LoadResult(int key)
{
    TShowResultDlg& dialog = Made(resultDlg_, owner_, module_);
    // Loading comes before exec, so an exception from it leaves this method with no window opened.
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

bool TProgramDialogs::EditFilter(TRFilter& filter)
{
    TFilterDlg& dialog = Made(filterDlg_, owner_, module_);
    dialog.LoadFilter(filter);
    Centre(dialog);
    // The caller's filter is written only after acceptance, so a cancelled dialog reports false
    // without storing its edits.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.StoreFilter(filter);
    return true;
}

IConsoleDialogs::TFilterOfferAnswer TProgramDialogs::OfferFilter(const std::string& caption, const std::string& text)
{
    TAdvancedMsgDlg& dialog = Made(offerDlg_, owner_);
    dialog.SetCaption(QString::fromStdString(caption));
    dialog.SetMessage(QString::fromStdString(text));
    Centre(dialog);
    const bool yes = dialog.exec() == QDialog::Accepted;
    // The "don't show again" choice is read whatever the answer was, so a user can refuse the
    // filter and still silence the offer.
    return {yes, dialog.DontShowAgain()};
}

void TProgramDialogs::ShowSearch(QAbstractItemView& list)
{
    TSearchDlg& dialog = Made(searchDlg_, owner_);
    dialog.SetListView(&list);
    // A search window that is already open keeps the place the user gave it; it just gets the new
    // list and comes to the front. show does not wait, so the main window stays in use meanwhile.
    if (!dialog.isVisible())
        Centre(dialog);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

void TProgramDialogs::HideSearch()
{
    // Hiding must not create the dialog, so the pointer is tested here instead of going through
    // Made.
    if (searchDlg_)
        searchDlg_->hide();
}

void TProgramDialogs::MakeResultsTable(bool withProgress)
{
    ReportMaker().MakeResultsTable(withProgress);
}

void TProgramDialogs::MakeProtocol(int resultKey)
{
    // A result removed meanwhile goes back to the main window, which shows its list anew.
    module_.RequireRecord(TRecordKind::Result, resultKey);
    ReportMaker().MakeProtocol(resultKey);
}

void TProgramDialogs::Optimize()
{
    TOptimizeDlg& dialog = Made(optimizeDlg_, owner_);
    // A new manager is built from the current settings for each run and handed over to the dialog.
    auto manager = std::make_unique<TServerManager>(settings_.ProgramFolder, settings_.ServerExeName);
    manager->ServerServiceName = settings_.ServerServiceName;
    Centre(dialog);
    dialog.Execute(std::move(manager), module_.Paths());
}

void TProgramDialogs::Options()
{
    TOptionsDlg& dialog = Made(optionsDlg_, owner_, module_, settings_);
    Centre(dialog);
    dialog.exec();
}

void TProgramDialogs::Documents()
{
    Made(docsDlg_, owner_, module_).exec();
}

void TProgramDialogs::About()
{
    // Unlike the dialogs kept in members, this box lives on the stack and is gone when the call
    // returns.
    desktop::TAboutBox box(desktop::BuildAboutInfo("Wardenry"), owner_);
    box.exec();
}

}  // namespace zelmora::console
