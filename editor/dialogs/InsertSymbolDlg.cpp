/*
 * Shows a symbol map and passes the user's choices to map_, which decides what is chosen and what
 * each cell holds. A combo box change goes to the map and comes back through ShowMap, a change of
 * cell or grid through ShowSelection, which ShowMap also ends with. Both write to the controls
 * with signals blocked. The grid models read the map through callbacks. The saved state is loaded
 * at the first show event and written in done.
 */
#include "editor/dialogs/InsertSymbolDlg.h"

#include "editor/dialogs/DialogParts.h"
#include "editor/dialogs/FontLists.h"
#include "editor/dialogs/SymbolGrid.h"
#include "editor/dialogs/UnicodeBlocks.h"
#include "editor/settings/EditorSettings.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace zelmora::editor {

using dialog_parts::ToQ;

namespace {

constexpr int kMainRowsShown = 8;

QLabel* Caption(QWidget* parent, const char* name, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

}  // namespace

TInsertSymbolDlg::TInsertSymbolDlg(const TEditorSettings& settings, QWidget* parent)
    : QDialog(parent)
    , settings_(settings)
    , map_(
          [] {
              std::vector<std::string> names;
              FillFontNames(names);
              return names;
          }(),
          FontCharsets)
    , comboBox1_(new QComboBox(this))
    , comboBox2_(new QComboBox(this))
    , comboBox3_(new QComboBox(this))
    , label6_(new QLabel(this))
{
    setObjectName("InsertSymbolDlg");
    setWindowTitle("Символ");
    setModal(false);
    comboBox1_->setObjectName("ComboBox1");
    comboBox2_->setObjectName("ComboBox2");
    comboBox3_->setObjectName("ComboBox3");
    for (const std::string& name : map_.FontNames())
        comboBox1_->addItem(ToQ(name));
    for (const TUniBlock& block : UnicodeBlocks())
        comboBox3_->addItem(ToQ(block.DisplayName));
    comboBox3_->setMaxVisibleItems(20);
    label6_->setObjectName("Label6");

    // The model passes row and column while TGridCell takes the column first, hence the swap: row
    // 2, column 5 becomes {5, 2}.
    mainModel_ = new TSymbolGridModel([this] { return map_.RowCount(); },
                                      [this](int row, int col) { return map_.MainCellText({col, row}); },
                                      [this](int) { return ToQ(map_.CurFontName()); }, this);
    userModel_ = new TSymbolGridModel([] { return 1; }, [this](int, int col) { return map_.RecentCellText(col); },
                                      [this](int col) { return ToQ(map_.Recent()[col].FontName); }, this);
    mainGrid_ = MakeSymbolGrid(this, "MainGrid", mainModel_);
    mainGrid_->setMinimumHeight(kMainRowsShown * kSymbolCellSize + 4);
    userGrid_ = MakeSymbolGrid(this, "UserGrid", userModel_);
    userGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    userGrid_->setFixedHeight(kSymbolCellSize + 4);
    mainGrid_->installEventFilter(this);
    userGrid_->installEventFilter(this);

    // The block row lives in a widget of its own, so hiding it takes its height out of the dialog.
    blockRow_ = new QWidget(this);
    auto* blockLayout = new QHBoxLayout(blockRow_);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    auto* label3 = Caption(blockRow_, "Label3", "Область Юникод:", comboBox3_);
    comboBox3_->setParent(blockRow_);
    blockLayout->addWidget(label3);
    blockLayout->addWidget(comboBox3_, 1);
    auto* label1 = Caption(this, "Label1", "Шрифт:", comboBox1_);
    auto* label2 = Caption(this, "Label2", "Набор символов:", comboBox2_);
    // The block row has a layout of its own and can't share columns with the other two rows, so
    // the widest caption's width is given to all three to line up the combo boxes.
    const int captionWidth = std::max({label1->sizeHint().width(), label2->sizeHint().width(),
                                       label3->sizeHint().width()});
    for (QLabel* label : {label1, label2, label3})
        label->setFixedWidth(captionWidth);
    auto* choices = new QGridLayout;
    choices->addWidget(label1, 0, 0);
    choices->addWidget(comboBox1_, 0, 1);
    choices->addWidget(label2, 1, 0);
    choices->addWidget(comboBox2_, 1, 1);
    choices->setColumnStretch(1, 1);

    auto* code = new QHBoxLayout;
    code->addWidget(Caption(this, "Label5", "Код символа:", nullptr));
    code->addWidget(label6_);
    code->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(blockRow_);
    layout->addWidget(mainGrid_, 1);
    layout->addWidget(Caption(this, "Label4", "Ранее использовавшиеся символы:", userGrid_));
    layout->addWidget(userGrid_);
    layout->addLayout(code);
    // "Вставить" inserts and leaves the map open; closing is "Закрыть" or the window's own button.
    layout->addLayout(dialog_parts::OkCancelRow(*this, "Вставить", "Закрыть", false));
    // The button is found by its object name, so its row must be built first. An insertion can
    // shift the recent symbols, so their grid is reset before the selection is shown.
    connect(findChild<QPushButton*>("OKBtn"), &QPushButton::clicked, this, [this] {
        Emit(map_.InsertCurrent());
        userModel_->Reset();
        ShowSelection();
    });

    // Connected only after the font and block lists are filled, because the first item added to an
    // empty combo box becomes current and emits this signal.
    connect(comboBox1_, &QComboBox::currentIndexChanged, this, [this](int index) {
        map_.ChooseFont(index);
        ShowMap();
    });
    connect(comboBox2_, &QComboBox::currentIndexChanged, this, [this](int index) {
        map_.ChooseCharset(index);
        ShowMap();
    });
    connect(comboBox3_, &QComboBox::currentIndexChanged, this, [this](int index) {
        map_.ChooseBlock(index);
        ShowMap();
    });
    // Changes in the inactive grid are ignored. A click there moves the focus first, so
    // eventFilter has already made the grid active when the clicked cell becomes current.
    connect(mainGrid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && map_.ActiveGridName() == TInsertSymbol::MainGridName) {
                    map_.SelectMain({current.column(), current.row()});
                    ShowSelection();
                }
            });
    connect(userGrid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && map_.ActiveGridName() == TInsertSymbol::UserGridName) {
                    map_.SelectRecent(current.column());
                    ShowSelection();
                }
            });
    connect(mainGrid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        Emit(map_.DoubleClickMain({index.column(), index.row()}));
        userModel_->Reset();
        ShowSelection();
    });
    connect(userGrid_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { Emit(map_.DoubleClickRecent(index.column())); });

    ShowMap();
}

TInsertSymbolDlg::~TInsertSymbolDlg() = default;

// Restores once per dialog object, so a later show event doesn't replace the user's choices with
// the saved ones. ShowMap scrolls the main grid to the top, so the remembered row must be scrolled
// to after it.
void TInsertSymbolDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (restored_)
        return;
    restored_ = true;
    map_.Restore(LoadInsertSymbolState(settings_));
    ShowMap();
    // With no saved row, the selected cell's row is used. A row saved for a longer grid is cut to
    // the last one: 40 in a grid of 10 rows becomes 9.
    const int topRow = map_.RestoredTopRow().value_or(map_.MainSelection().Row);
    mainGrid_->scrollTo(mainModel_->index(std::clamp(topRow, 0, mainModel_->rowCount() - 1), 0),
                        QAbstractItemView::PositionAtTop);
    (map_.ActiveGridName() == TInsertSymbol::MainGridName ? mainGrid_ : userGrid_)->setFocus();
}

// Closing the window also arrives here, since QDialog treats it as a rejection. The top row is
// read before QDialog::done hides the grid.
void TInsertSymbolDlg::done(int result)
{
    // rowAt gives -1 when no row lies at the top edge, and that is saved as 0.
    const int topRow = std::max(0, mainGrid_->rowAt(0));
    SaveInsertSymbolState(settings_, map_.State(topRow));
    QDialog::done(result);
    emit OnDialogClose();
}

// Acts only when focus enters the inactive grid, so returning from a combo box to the active one
// leaves its selection alone. The event still goes on to the grid.
bool TInsertSymbolDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == mainGrid_ && map_.ActiveGridName() != TInsertSymbol::MainGridName) {
            map_.ActivateMain();
            ShowSelection();
        } else if (watched == userGrid_ && map_.ActiveGridName() != TInsertSymbol::UserGridName) {
            map_.ActivateRecent();
            ShowSelection();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Writes the map's lists, block and grids into the controls.
void TInsertSymbolDlg::ShowMap()
{
    {
        // Without the blockers, clear() and the first item added would send -1 and 0 to
        // ChooseCharset, changing the map and calling ShowMap again in mid-rewrite.
        const QSignalBlocker b1(comboBox1_), b2(comboBox2_), b3(comboBox3_);
        comboBox1_->setCurrentIndex(map_.FontIndex());
        comboBox2_->clear();
        for (const TFontCharset& charset : map_.Charsets())
            comboBox2_->addItem(ToQ(charset.Name), charset.Charset);
        comboBox2_->setCurrentIndex(map_.CharsetIndex());
        comboBox3_->setCurrentIndex(map_.BlockIndex());
    }
    // True when the row is hidden in Unicode mode or shown outside it. isHidden reads the row's
    // own flag; isVisible would be false until the dialog itself is shown.
    if (blockRow_->isHidden() == map_.UnicodeMode()) {
        const int rowHeight = blockRow_->sizeHint().height() + layout()->spacing();
        blockRow_->setVisible(map_.UnicodeMode());
        layout()->activate();
        // A visible window changes by the row and its spacing, leaving the grid its height: if
        // they take 30, a height of 500 becomes 470 outside Unicode and 500 again on return.
        if (isVisible())
            resize(width(), height() + (map_.UnicodeMode() ? rowHeight : -rowHeight));
    }
    mainModel_->Reset();
    userModel_->Reset();
    mainGrid_->scrollToTop();
    ShowSelection();
}

// Shows the chosen cell in the active grid only, and its code.
void TInsertSymbolDlg::ShowSelection()
{
    const bool mainActive = map_.ActiveGridName() == TInsertSymbol::MainGridName;
    {
        // Unblocked, the new current cell would reach the handlers connected in the constructor,
        // which select in the map and call this method again.
        const QSignalBlocker b1(mainGrid_->selectionModel()), b2(userGrid_->selectionModel());
        mainGrid_->selectionModel()->clear();
        userGrid_->selectionModel()->clear();
        const QModelIndex current = mainActive
                                        ? mainModel_->index(map_.MainSelection().Row, map_.MainSelection().Col)
                                        : userModel_->index(0, map_.UserSelection());
        (mainActive ? mainGrid_ : userGrid_)
            ->selectionModel()
            ->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    }
    // The views learn of selection changes through the signals blocked above, so they have to be
    // told to repaint.
    mainGrid_->viewport()->update();
    userGrid_->viewport()->update();
    label6_->setText(ToQ(map_.CodeText()));
}

void TInsertSymbolDlg::Emit(const std::optional<TSymbolInsertion>& insertion)
{
    if (insertion)
        emit OnInsert(ToQ(insertion->Text), ToQ(insertion->FontName));
}

}  // namespace zelmora::editor
