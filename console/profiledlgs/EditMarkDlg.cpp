/*
 * Lets the user edit a mark profile in a list of thresholds, with a small second dialog that asks
 * for one threshold and its mark. The rows live in edit_, and the list is redrawn from it after
 * each change, so a list row and a row of edit_ share the same index. Name and default mark stay
 * in their fields until accept copies them over. LoadProfile runs the whole course: load, show,
 * wait for the user, return the file name.
 */
#include "console/profiledlgs/EditMarkDlg.h"
#include "console/profiledlgs/ProfileDialogSteps.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelmora::console {

namespace {

// Profile text is UTF-8 in std::string; toStdString on the fields is the way back.
QString ToQ(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

TSetMarkDlg::TSetMarkDlg(QWidget* parent)
    : QDialog(parent), upDown1_(new QSpinBox(this)), edit2_(new QLineEdit(this))
{
    setObjectName("SetMarkDlg");
    setWindowTitle("Оценка");
    upDown1_->setObjectName("UpDown1");
    // The box bounds the value, so the percentage Ask returns always lies between 0 and 100.
    upDown1_->setRange(0, 100);
    // The field inside carries the edit's name, so typing reaches it as "Edit1".
    upDown1_->findChild<QLineEdit*>()->setObjectName("Edit1");
    edit2_->setObjectName("Edit2");
    edit2_->setMinimumWidth(220);

    auto* form = new QFormLayout;
    form->addRow("Результат (%):", upDown1_);
    form->addRow("Оценка:", edit2_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("Buttons");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::optional<TMarkElement> TSetMarkDlg::Ask(const TMarkElement& start)
{
    // The same dialog object serves each call, so both fields are set anew and nothing from the
    // last use remains. A start value beyond the range is pulled to its nearest end.
    upDown1_->setValue(start.Threshold);
    edit2_->setText(ToQ(start.Mark));
    upDown1_->setFocus();
    // With the number selected, the first typed digit replaces it.
    upDown1_->selectAll();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return TMarkElement{upDown1_->value(), edit2_->text().toStdString()};
}

// The widgets made with new belong to the dialog as their parent. setMark_ is a member that also
// has this parent; it is destroyed before the QObject base deletes its children, so it is not
// deleted twice.
TEditMarkDlg::TEditMarkDlg(TDataModule2& data, QWidget* parent)
    : QDialog(parent)
    , edit_(data)
    , setMark_(this)
    , edit2_(new QLineEdit(this))
    , edit1_(new QLineEdit(this))
    , listView1_(new QTreeWidget(this))
    , button1_(new QPushButton("Добавить", this))
    , button2_(new QPushButton("Удалить", this))
{
    setObjectName("EditMarkDlg");
    setWindowTitle("Профиль оценок");
    edit2_->setObjectName("Edit2");
    edit1_->setObjectName("Edit1");
    listView1_->setObjectName("ListView1");
    listView1_->setColumnCount(2);
    listView1_->setHeaderLabels({"Результат %", "Оценка"});
    listView1_->setRootIsDecorated(false);
    listView1_->setAllColumnsShowFocus(true);
    listView1_->setStyleSheet("QTreeView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }");
    listView1_->header()->setStretchLastSection(true);
    listView1_->setColumnWidth(0, 110);
    // Mouse events of an item view arrive at its viewport, so a filter on the list itself would
    // miss the double click.
    listView1_->viewport()->installEventFilter(this);
    button1_->setObjectName("Button1");
    button2_->setObjectName("Button2");

    auto* form = new QFormLayout;
    form->addRow("Название:", edit2_);
    form->addRow("Минимальная оценка:", edit1_);
    auto* rowButtons = new QVBoxLayout;
    rowButtons->addWidget(button1_);
    rowButtons->addWidget(button2_);
    rowButtons->addStretch();
    auto* rows = new QHBoxLayout;
    rows->addWidget(listView1_, 1);
    rows->addLayout(rowButtons);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("Buttons");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel("Остальные оценки:", this));
    layout->addLayout(rows, 1);
    layout->addWidget(buttons);
    resize(440, 360);

    connect(buttons, &QDialogButtonBox::accepted, this, &TEditMarkDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(button1_, &QPushButton::clicked, this, [this] { EditRow(-1); });
    connect(button2_, &QPushButton::clicked, this, [this] {
        // Without a current item the index is -1, and nothing is deleted.
        const int row = listView1_->indexOfTopLevelItem(listView1_->currentItem());
        if (row >= 0) {
            edit_.DeleteRow(row);
            ShowRows();
        }
    });
    connect(listView1_, &QTreeWidget::itemSelectionChanged, this,
            [this] { button2_->setEnabled(!listView1_->selectedItems().isEmpty()); });
}

std::optional<std::string> TEditMarkDlg::LoadProfile(const std::string& fileName, bool copy)
{
    // When loading fails the dialog is not shown at all.
    if (!LoadProfileInto(*this, edit_, fileName, copy))
        return std::nullopt;
    ShowProfile();
    edit1_->setFocus();
    const int result = exec();
    // Comes after the modal loop has ended and before the result is read, so it runs after OK and
    // Cancel alike. SaveProfile was given the same gone_ while the dialog was open.
    gone_.RaiseKept();
    if (result != QDialog::Accepted)
        return std::nullopt;
    return edit_.FileName();
}

void TEditMarkDlg::accept()
{
    // SaveProfile works on edit_, so the fields must be copied first. If it returns false the base
    // accept is skipped and the dialog stays open.
    edit_.SetName(edit2_->text().toStdString());
    edit_.SetDefaultMark(edit1_->text().toStdString());
    if (SaveProfile(*this, gone_, edit_, [this] { ShowProfile(); }))
        QDialog::accept();
}

void TEditMarkDlg::ShowProfile()
{
    edit2_->setText(ToQ(edit_.Name()));
    edit2_->setEnabled(edit_.NameEnabled());
    edit1_->setText(ToQ(edit_.DefaultMark()));
    ShowRows();
}

void TEditMarkDlg::ShowRows()
{
    listView1_->clear();
    for (const TMarkElement& row : edit_.Rows())
        listView1_->addTopLevelItem(new QTreeWidgetItem({QString::number(row.Threshold), ToQ(row.Mark)}));
    // The rebuild drops the selection, so deleting stays off until a row is picked again.
    button2_->setEnabled(false);
}

void TEditMarkDlg::EditRow(int row)
{
    const TMarkElement start = row < 0 ? TMarkElement{TMarkProfileEdit::kNewThreshold, ""}
                                       : edit_.Rows()[static_cast<std::size_t>(row)];
    // Cancel returns here before edit_ is touched, so neither the profile nor the list changes.
    const auto chosen = setMark_.Ask(start);
    if (!chosen)
        return;
    if (row < 0)
        edit_.AddRow(chosen->Threshold, chosen->Mark);
    else
        edit_.SetRow(row, chosen->Threshold, chosen->Mark);
    ShowRows();
}

bool TEditMarkDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == listView1_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        QTreeWidgetItem* item = listView1_->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // A double click on a row edits it; one on the empty area below finds no item and opens a
        // new row. Returning true keeps the list from handling the event too.
        EditRow(item ? listView1_->indexOfTopLevelItem(item) : -1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zelmora::console
