#pragma once

#include "console/testdialogs/AppointedTests.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QTreeWidget;

namespace zelmora::console {

class TSetAppointDlg;

// The tests appointed to one user or one group; OK writes the list.
class TAppointedTestsDlg : public QDialog {
    Q_OBJECT
public:
    TAppointedTestsDlg(TDataModule2& module, TSetAppointDlg& appointDlg, QWidget* parent = nullptr);

    void LoadFor(int key, bool isUser);
    // LoadFor and a showing; whether OK wrote the list.
    bool Edit(int key, bool isUser);

    void accept() override;

private:
    void ShowTests();
    void AddTests();
    void RemoveTests();

    TAppointedTests logic_;
    TSetAppointDlg& appointDlg_;
    QGroupBox* groupBox_;
    QTreeWidget* list_;
    QPushButton* remove_;
};

}  // namespace zelmora::console
