/*
 * Declares the Qt dialog in which a TRFilter is edited. TFilterEdit keeps the choices, keys and
 * names apart from the widgets, so its rules can be exercised without a window. The dialog's load
 * and store calls bracket an edit, and the private methods carry state between the widgets and
 * that logic.
 */
#pragma once

#include "console/finddlgs/FilterEdit.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;

namespace zelmora::console {

class TSetTestDlg;
class TSetUserGroopDlg;

// The results filter: dates, participants and test on three pages; the choosers of a participant
// and of a test are its own.
class TFilterDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFilterDlg(TDataModule2& module, QWidget* parent = nullptr);

    void LoadFilter(TRFilter& filter);
    void StoreFilter(TRFilter& filter);

    void Button1Click();
    void Button2Click();
    // QDialog::accept is what closes the dialog with an accepted result, so an override that
    // returns without calling it leaves the dialog open.
    void accept() override;

private:
    void ShowLogic();
    void TakeControls();
    void UpdateControls();
    void CentreOnOwner(QWidget& dialog) const;

    // Held by reference: the module must outlive the dialog.
    TDataModule2& module_;
    TFilterEdit logic_;
    // QPointer turns null by itself once the chooser is deleted, so test it before use.
    QPointer<TSetUserGroopDlg> userGroopDlg_;
    QPointer<TSetTestDlg> testDlg_;

    QTabWidget* PageControl1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton6 = nullptr;
    QSpinBox* Edit1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QTimeEdit* DateTimePicker4 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QTimeEdit* DateTimePicker3 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button1 = nullptr;
    QRadioButton* RadioButton7 = nullptr;
    QRadioButton* RadioButton8 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* Button2 = nullptr;
};

}  // namespace zelmora::console
