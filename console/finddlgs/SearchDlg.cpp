#include "console/finddlgs/SearchDlg.h"

#include "editor/pickers/SearchDlg.h"

#include "desktop/Dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelmora::console {

namespace {

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

int SelectedRow(const QAbstractItemView* list)
{
    if (!list || !list->selectionModel())
        return -1;
    const QItemSelectionModel& selection = *list->selectionModel();
    const QModelIndex current = selection.currentIndex();
    if (current.isValid() && selection.isRowSelected(current.row(), current.parent()))
        return current.row();
    const QModelIndexList rows = selection.selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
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

// The shown texts of the list's top rows and its column captions.
class TSearchDlg::TViewRows final : public TSearchRows {
public:
    explicit TViewRows(const QAbstractItemView& list) : list_(list) {}
    int RowCount() const override { return Model() ? Model()->rowCount() : 0; }
    std::string Cell(int row, int column) const override
    {
        return Model() ? Model()->index(row, column).data(Qt::DisplayRole).toString().toStdString() : std::string();
    }
    std::vector<std::string> ColumnCaptions() const override
    {
        std::vector<std::string> captions;
        for (int column = 0; Model() && column < Model()->columnCount(); ++column)
            captions.push_back(Model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
        return captions;
    }

private:
    const QAbstractItemModel* Model() const { return list_.model(); }
    const QAbstractItemView& list_;
};

TSearchDlg::TSearchDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("SearchDlg");
    setWindowTitle("Поиск");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setModal(false);

    FindTextCmb = new QComboBox(this);
    FindTextCmb->setObjectName("FindTextCmb");
    FindTextCmb->setEditable(true);
    FindTextCmb->setInsertPolicy(QComboBox::NoInsert);
    ColumnCmb = new QComboBox(this);
    ColumnCmb->setObjectName("ColumnCmb");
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
    label1->setBuddy(FindTextCmb);
    auto* label2 = new QLabel("В столбце:", this);
    label2->setBuddy(ColumnCmb);
    fields->addWidget(label1, 0, 0);
    fields->addWidget(FindTextCmb, 0, 1);
    fields->addWidget(label2, 1, 0);
    fields->addWidget(ColumnCmb, 1, 1);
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
    connect(ColumnCmb, &QComboBox::currentIndexChanged, this, &TSearchDlg::ResetSearch);
    connect(FindTextCmb, &QComboBox::currentTextChanged, this, &TSearchDlg::ResetSearch);
    connect(CheckBox1, &QCheckBox::clicked, this, &TSearchDlg::ResetSearch);
    connect(CheckBox2, &QCheckBox::clicked, this, &TSearchDlg::ResetSearch);
    resize(440, sizeHint().height());
}

TSearchDlg::~TSearchDlg() = default;

void TSearchDlg::SetListView(QAbstractItemView* list)
{
    ListView_ = list;
    rows_ = list ? std::make_unique<TViewRows>(*list) : nullptr;
}

void TSearchDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    {
        const QSignalBlocker blocker(ColumnCmb);
        ColumnCmb->clear();
        if (rows_)
            for (const std::string& entry : TListSearch::ColumnEntries(*rows_))
                ColumnCmb->addItem(Q(entry));
        ColumnCmb->setCurrentIndex(0);
    }
    if (ListView_)
        editor::MoveAwayFromItem(*this, *ListView_);
    ResetSearch();
}

void TSearchDlg::ResetSearch()
{
    if (rows_ && ListView_)
        search_.ResetSearch(*rows_, SelectedRow(ListView_));
}

void TSearchDlg::Button1Click()
{
    if (!rows_ || !ListView_)
        return;
    const QString phrase = FindTextCmb->currentText();
    const TSearchRequest request{phrase.toStdString(), std::max(ColumnCmb->currentIndex(), 0),
                                 CheckBox1->isChecked(), CheckBox2->isChecked()};
    std::optional<int> found;
    {
        const WaitCursor wait;
        QApplication::processEvents();
        found = search_.FindNext(*rows_, SelectedRow(ListView_), request);
    }
    if (static_cast<int>(search_.Phrases().size()) > FindTextCmb->count()) {
        const QSignalBlocker blocker(FindTextCmb);
        FindTextCmb->addItem(phrase);
        FindTextCmb->setCurrentText(phrase);
    }
    if (!found) {
        desktop::TDialogs::Instance().Message(this, "Wardenry", "Поиск завершен", QMessageBox::Ok,
                                              QMessageBox::Information);
        return;
    }
    QAbstractItemModel& model = *ListView_->model();
    const QModelIndex index = model.index(*found, 0);
    ListView_->selectionModel()->clearSelection();
    ListView_->selectionModel()->setCurrentIndex(index,
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ListView_->setFocus();
    ListView_->scrollTo(index);
    ListView_->viewport()->update();
    editor::MoveAwayFromItem(*this, *ListView_);
}

}  // namespace zelmora::console
