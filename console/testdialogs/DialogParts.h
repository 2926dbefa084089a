#pragma once

#include <QString>

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

class QBoxLayout;
class QDialog;
class QIcon;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Pieces the test dialogs share: how a failed write is shown, the rows that carry a number, the
// OK/Cancel row and the icons of the lists.
namespace zelmora::console::dialogparts {

enum class Icon { User = 0, Participants = 1, Test = 2 };

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

// Shows a refused write the way the console's handler shows every error.
void ShowError(QWidget* parent, const std::exception& error);

QIcon IconOf(Icon icon);
// A row that keeps `key` (a list index or a test key) for the selection to name.
QTreeWidgetItem* AddRow(QTreeWidget& list, const QString& caption, Icon icon, long long key);
std::vector<std::size_t> SelectedIndices(const QTreeWidget& list);
long long KeyOf(const QTreeWidgetItem& item);

// OK ("OKBtn") and "Отмена" ("CancelBtn") at the right of a row; OK goes to accept(), so a dialog
// that writes overrides accept().
void AddOkCancel(QBoxLayout& layout, QDialog& dialog, bool withCancel = true);

}  // namespace zelmora::console::dialogparts
