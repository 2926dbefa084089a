#pragma once

#include "console/testdialogs/EditTest.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace zelmora::console {

class TSetAppointDlg;
class TSetTestFileDlg;

// The test's fields and its participants; OK stores both, a refusal keeps the dialog open.
class TEditTestDlg : public QDialog {
    Q_OBJECT
public:
    // The choosers are the console's long-lived ones, shared with other dialogs.
    TEditTestDlg(TDataModule2& module, TSetTestFileDlg& fileDlg, TSetAppointDlg& appointDlg, QWidget* parent = nullptr);

    // Prepares the next showing of the test `key` (-1: a new one).
    void LoadTest(int key, bool copy);
    std::string GetAppointText() const { return logic_.GetAppointText(); }
    int Key() const { return logic_.Key(); }
    // LoadTest and a showing; the main window's row of the stored test after OK.
    std::optional<TTestRow> Edit(int key, bool copy);

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TEditTest::Fields FieldsShown() const;
    void ShowFields(const TEditTest::Fields& fields);
    void ShowParticipants();
    void ChooseFolder();
    void AddParticipants();
    void RemoveParticipants();

    TEditTest logic_;
    TGoneRecordLatch gone_;
    TSetTestFileDlg& fileDlg_;
    TSetAppointDlg& appointDlg_;
    QTabWidget* pages_;
    QLineEdit* name_;
    QLineEdit* folder_;
    QToolButton* chooseFolder_;
    QComboBox* level_;
    QSpinBox* minutes_;
    QSpinBox* attempts_;
    QComboBox* markProfile_;
    QComboBox* viewProfile_;
    QCheckBox* autoRun_;
    QTreeWidget* participants_;
    QPushButton* remove_;
};

}  // namespace zelmora::console
