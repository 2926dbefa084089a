#pragma once

#include "console/testdialogs/DialogParts.h"

#include <QDialog>

#include <cstddef>
#include <vector>

class QGroupBox;
class QTreeWidget;

namespace zelmora::console {

// A multi-select chooser of participants or tests; the caller sets its texts, adds the rows (each
// keeping an index of the caller's list) and reads the selection after OK.
class TSetAppointDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSetAppointDlg(QWidget* parent = nullptr);

    void SetTexts(const QString& caption, const QString& groupText);
    void ClearList();
    void AddRow(const QString& caption, dialogparts::Icon icon, std::size_t key);
    // The keys of the selected rows, in list order.
    std::vector<std::size_t> SelectedKeys() const;

private:
    QGroupBox* groupBox_;
    QTreeWidget* list_;
};

}  // namespace zelmora::console
