#pragma once

#include "console/core/DataModule2.h"
#include "console/profiledlgs/MarkProfileEdit.h"

#include <QDialog>

#include <optional>
#include <string>

class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace zelmora::console {

// One threshold of a mark profile: the percentage from which the mark is given.
class TSetMarkDlg : public QDialog {
    Q_OBJECT

public:
    explicit TSetMarkDlg(QWidget* parent = nullptr);

    // Shows `start` modally; the threshold and mark after OK, nothing after Cancel.
    std::optional<TMarkElement> Ask(const TMarkElement& start);

private:
    QSpinBox* upDown1_;
    QLineEdit* edit2_;
};

// Makes, copies and changes mark profiles: the default mark and the thresholds with their marks.
class TEditMarkDlg : public QDialog {
    Q_OBJECT

public:
    explicit TEditMarkDlg(TDataModule2& data, QWidget* parent = nullptr);

    // Shows the profile stored in `fileName` (a copy of it with `copy`), or a new one for an empty
    // name; returns the file written after OK, nothing after Cancel. A file that holds no mark
    // profile is not opened: the user is told and nothing is returned.
    std::optional<std::string> LoadProfile(const std::string& fileName, bool copy);
    const std::string& FileName() const { return edit_.FileName(); }

    // Saves through the data layer; a refusal is shown and the dialog stays open with its input.
    void accept() override;

private:
    TGoneRecordLatch gone_;
    // The name, the default mark and the rows the logic holds.
    void ShowProfile();
    void ShowRows();
    // Opens the threshold dialog on a row, or on a new row for -1.
    void EditRow(int row);
    bool eventFilter(QObject* watched, QEvent* event) override;

    TMarkProfileEdit edit_;
    TSetMarkDlg setMark_;
    QLineEdit* edit2_;
    QLineEdit* edit1_;
    QTreeWidget* listView1_;
    QPushButton* button1_;
    QPushButton* button2_;
};

}  // namespace zelmora::console
