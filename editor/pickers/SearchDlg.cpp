#include "editor/pickers/SearchDlg.h"

#include "editor/pickers/ItemSearches.h"

#include "desktop/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelmora::editor {

namespace {

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int SelectedRow(const QTreeWidget* list)
{
    if (!list)
        return -1;
    QTreeWidgetItem* current = list->currentItem();
    if (current && current->isSelected())
        return list->indexOfTopLevelItem(current);
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.front());
}

// Restores the cursor however the search ends.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// The main window's list as the search objects read it.
class TSearchDlg::TTreeRows final : public TSearchList {
public:
    explicit TTreeRows(const QTreeWidget& list) : list_(list) {}
    int RowCount() const override { return list_.topLevelItemCount(); }
    std::string Cell(int row, int column) const override
    {
        const QTreeWidgetItem* item = list_.topLevelItem(row);
        return item ? item->text(column).toStdString() : std::string();
    }

private:
    const QTreeWidget& list_;
};

void MoveAwayFromItem(QWidget& dialog, const QAbstractItemView& list)
{
    const QAbstractItemModel* model = list.model();
    if (!model || model->rowCount() == 0)
        return;
    const QModelIndexList selected = list.selectionModel() ? list.selectionModel()->selectedRows() : QModelIndexList();
    const QModelIndex row = selected.isEmpty() ? model->index(0, 0) : selected.front();
    const QRect rect = list.visualRect(row);
    const int rowScreenTop = list.viewport()->mapToGlobal(rect.topLeft()).y();
    const QRect frame = dialog.frameGeometry();
    const auto top = MoveAwayTop(rowScreenTop, rect.top(), list.viewport()->height(), frame.top(), frame.height());
    if (top)
        dialog.move(frame.left(), *top);
}

TSearchDlg::TSearchDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("SearchDlg");
    setWindowTitle(Q(kSearchCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setModal(false);

    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    CheckBox1 = new QCheckBox("Фраза целиком", this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox2 = new QCheckBox("Учитывать регистр", this);
    CheckBox2->setObjectName("CheckBox2");
    Button1 = new QPushButton("Найти далее", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton("Отмена", this);
    Button2->setObjectName("Button2");

    auto* fields = new QGridLayout;
    auto* label1 = new QLabel("Найти:", this);
    label1->setBuddy(ComboBox2);
    auto* label2 = new QLabel("В столбце:", this);
    label2->setBuddy(ComboBox1);
    fields->addWidget(label1, 0, 0);
    fields->addWidget(ComboBox2, 0, 1);
    fields->addWidget(label2, 1, 0);
    fields->addWidget(ComboBox1, 1, 1);
    fields->addWidget(CheckBox1, 2, 1);
    fields->addWidget(CheckBox2, 3, 1);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch();
    auto* row = new QHBoxLayout(this);
    row->addLayout(fields, 1);
    row->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TSearchDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::close);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TSearchDlg::ResetSearch);
    connect(ComboBox2, &QComboBox::currentTextChanged, this, &TSearchDlg::ResetSearch);
    connect(CheckBox1, &QCheckBox::clicked, this, &TSearchDlg::ResetSearch);
    connect(CheckBox2, &QCheckBox::clicked, this, &TSearchDlg::ResetSearch);
    resize(420, sizeHint().height());
}

TSearchDlg::~TSearchDlg() = default;

void TSearchDlg::SetList(QTreeWidget* listView, TItemKind itemKind, const TTestDoc* document)
{
    ListView_ = listView;
    ItemKind_ = itemKind;
    document_ = document;
}

void TSearchDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SearchObj_.reset();
    rows_.reset();
    if (ListView_ && document_) {
        rows_ = std::make_unique<TTreeRows>(*ListView_);
        switch (ItemKind_) {
        case TItemKind::Question:
            SearchObj_ = std::make_unique<TQuestionSearch>(*document_);
            break;
        case TItemKind::Section:
            SearchObj_ = std::make_unique<TSectionSearch>(*rows_);
            break;
        case TItemKind::Message:
            SearchObj_ = std::make_unique<TMessageSearch>(*document_, *rows_);
            break;
        }
    }
    {
        const QSignalBlocker blocker(ComboBox1);
        ComboBox1->clear();
        if (SearchObj_)
            for (const std::string& caption : SearchObj_->Captions())
                ComboBox1->addItem(Q(caption));
        ComboBox1->setCurrentIndex(0);
    }
    if (ListView_)
        MoveAwayFromItem(*this, *ListView_);
    ResetSearch();
}

void TSearchDlg::ResetSearch()
{
    search_.Reset(SelectedRow(ListView_));
}

void TSearchDlg::Button1Click()
{
    if (!ListView_ || !SearchObj_)
        return;
    const QString phrase = ComboBox2->currentText();
    if (history_.Add(phrase.toStdString())) {
        const QSignalBlocker blocker(ComboBox2);
        ComboBox2->addItem(phrase);
        ComboBox2->setCurrentText(phrase);
    }
    const int entry = std::max(ComboBox1->currentIndex(), 0);
    SearchObj_->SetComparer(MakeComparer(CheckBox1->isChecked(), CheckBox2->isChecked()));
    const std::string text = phrase.toStdString();

    std::optional<int> found;
    {
        const WaitCursor wait;
        QApplication::processEvents();
        found = search_.FindNext(ListView_->topLevelItemCount(), SelectedRow(ListView_),
                                 [&](int row) { return SearchObj_->Matches(row, entry, text); });
    }
    if (!found) {
        desktop::TDialogs::Instance().Message(this, messageCaption_, Q(kSearchDone), QMessageBox::Ok,
                                              QMessageBox::Information);
        return;
    }
    QTreeWidgetItem* item = ListView_->topLevelItem(*found);
    ListView_->clearSelection();
    ListView_->setCurrentItem(item);
    item->setSelected(true);
    ListView_->scrollToItem(item);
    ListView_->viewport()->update();
    MoveAwayFromItem(*this, *ListView_);
}

}  // namespace zelmora::editor
