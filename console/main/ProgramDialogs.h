#pragma once

#include "console/main/ConsoleDialogs.h"

#include <QPointer>
#include <QWidget>

namespace zelmora::console {

class TAdvancedMsgDlg;
class TAppSettins;
class TAppointedTestsDlg;
class TDataModule2;
class TEditDocsDlg;
class TEditGroopDlg;
class TEditMarkDlg;
class TEditTestDlg;
class TEditUserDlg;
class TEditViewProfDlg;
class TFilterDlg;
class TOptimizeDlg;
class TOptionsDlg;
class TReportMakerFrm;
class TSearchDlg;
class TSetAppointDlg;
class TSetTestFileDlg;
class TShowResultDlg;

// The console's own dialogs behind the main window's commands. Each is made on first use as a child
// of the main window and lives as long as it; the choosers of a test file and of participants are one
// each, shared by the dialogs that use them.
class TProgramDialogs final : public IConsoleDialogs {
public:
    TProgramDialogs(TDataModule2& module, TAppSettins& settings);

    // The window the dialogs belong to; set once it exists, before any dialog is asked for.
    void SetOwner(QWidget* owner) { owner_ = owner; }

    bool Provides(TDialog dialog) const override;

    std::optional<int> LoadUser(int key, bool copy) override;
    std::optional<int> LoadGroup(int key, bool copy) override;
    std::optional<int> LoadTest(int key, bool copy) override;
    std::optional<std::string> LoadProfile(TProfileKind kind, const std::string& fileName, bool copy) override;
    void LoadResult(int key) override;
    void LoadFor(int key, bool isUser) override;
    bool EditFilter(TRFilter& filter) override;
    TFilterOfferAnswer OfferFilter(const std::string& caption, const std::string& text) override;
    void MakeResultsTable(bool withProgress) override;
    void MakeProtocol(int resultKey) override;
    void Options() override;
    void Optimize() override;
    void Documents() override;
    void About() override;
    void ShowSearch(QAbstractItemView& list) override;
    void HideSearch() override;

private:
    // Centres a record dialog on the main window before it is shown.
    void Centre(QWidget& dialog) const;
    TSetAppointDlg& AppointDlg();
    TReportMakerFrm& ReportMaker();

    TDataModule2& module_;
    TAppSettins& settings_;
    QPointer<QWidget> owner_;
    QPointer<TEditUserDlg> userDlg_;
    QPointer<TEditGroopDlg> groupDlg_;
    QPointer<TSetTestFileDlg> testFileDlg_;
    QPointer<TSetAppointDlg> appointDlg_;
    QPointer<TEditTestDlg> testDlg_;
    QPointer<TEditMarkDlg> markDlg_;
    QPointer<TEditViewProfDlg> viewDlg_;
    QPointer<TShowResultDlg> resultDlg_;
    QPointer<TAppointedTestsDlg> appointedDlg_;
    QPointer<TEditDocsDlg> docsDlg_;
    QPointer<TOptionsDlg> optionsDlg_;
    QPointer<TOptimizeDlg> optimizeDlg_;
    QPointer<TFilterDlg> filterDlg_;
    QPointer<TAdvancedMsgDlg> offerDlg_;
    QPointer<TSearchDlg> searchDlg_;
    QPointer<TReportMakerFrm> reportMaker_;
};

}  // namespace zelmora::console
