#pragma once

#include "console/core/DataModule2.h"
#include "console/profiledlgs/ViewProfileEdit.h"

#include <QDialog>

#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTreeWidget;

namespace zelmora::console {

// Makes, copies and changes view profiles: run mode, skipping, results and protocol, and the three
// option groups picked in a tree.
class TEditViewProfDlg : public QDialog {
    Q_OBJECT

public:
    explicit TEditViewProfDlg(TDataModule2& data, QWidget* parent = nullptr);

    // As TEditMarkDlg::LoadProfile; a file that does not read as a view profile is not opened.
    std::optional<std::string> LoadProfile(const std::string& fileName, bool copy);
    const std::string& FileName() const { return edit_.FileName(); }

    void accept() override;

private:
    TGoneRecordLatch gone_;
    // The name and every option the logic holds.
    void ShowProfile();
    void ShowFlags();
    // Fills the check list from the group selected in the tree.
    void ShowGroupOptions();
    int SelectedGroup() const;

    TViewProfileEdit edit_;
    QLineEdit* edit1_;
    QTabWidget* pageControl1_;
    QComboBox* tntComboBox1_;
    QCheckBox* checkBox1_;
    QCheckBox* checkBox2_;
    QCheckBox* checkBox3_;
    QTreeWidget* treeView1_;
    QListWidget* checkListBox3_;
};

}  // namespace zelmora::console
