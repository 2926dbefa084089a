/*
 * Builds the section window and passes its events to a TSectEdit, which holds the edited copy. An
 * edit goes from a widget signal into logic_, then ShowPool or UpdateCommands brings the widgets
 * back in line with it. Filling the widgets fires the same signals as the user's edits, so
 * showing_ is raised meanwhile and the handlers for the order box and the count box leave logic_
 * alone. ShowPool also puts Changed back, so that only real edits mark the section. Previous and
 * next reuse this window for another section, taking over the unsaved state of an editor already
 * open on it.
 */
#include "editor/sections/SectEditFrm.h"

#include "editor/checks/MyToolTip.h"
#include "editor/itemwindow/RowDragger.h"
#include "editor/pickers/SelectQuestDlg.h"
#include "editor/settings/EditorSettings.h"
#include "model/TestDoc.h"
#include "model/Vocabulary.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace zelmora::editor {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr const char* kChangedQuestion = "Секция была изменена. Сохранить изменения?";
constexpr const char* kPlacement = "SectEditFrm";

}  // namespace

// QuestionOutMode is read once here, so a later change of that setting does not reach a window
// already open. BuildWindow has to come before the focus and UpdateCommands, which use the widgets
// and actions it creates.
TSectEditFrm::TSectEditFrm(TTestDoc& document, IEditHost& host, TEditorSettings& settings, std::string internalName)
    : TItemEditFrm(document, host, settings, std::move(internalName), TItemKind::Section, kPlacement,
                   kChangedQuestion),
      logic_(document, settings.Values.QuestionOutMode)
{
    hintFonts_ = MakeHintFonts();
    toolTip_ = std::make_unique<TMyToolTip>(this);
    BuildWindow();
    resize(640, 460);
    Edit2->setFocus();
    UpdateCommands();
}

TSectEditFrm::~TSectEditFrm() = default;

void TSectEditFrm::BuildWindow()
{
    MakeItemCommands(true);
    PrevSectActn = MakeAction("PrevSectActn", "Предыдущая Секция", {}, &TSectEditFrm::PreviousSection);
    NextSectActn = MakeAction("NextSectActn", "Следующая секция", {}, &TSectEditFrm::NextSection);
    AddQLinkActn = MakeAction("AddQLinkActn", "Добавить вопрос", QKeySequence(Qt::Key_Insert), &TSectEditFrm::AddQuestions);
    // Carries no shortcut of its own: the Delete key is handled in keyPressEvent, and only while
    // the list has the focus.
    DelQLinkActn = MakeAction("DelQLinkActn", "Удалить вопрос", {}, &TSectEditFrm::RemoveQuestion);
    UpQLincActn = MakeAction("UpQLincActn", "Двигать вверх", QKeySequence("Ctrl+Up"), &TSectEditFrm::MoveUp);
    DownQLincActn = MakeAction("DownQLincActn", "Двигать вниз", QKeySequence("Ctrl+Down"), &TSectEditFrm::MoveDown);

    QMenuBar* menu = menuBar();
    menu->setObjectName("MainMnu");
    QMenu* file = menu->addMenu("Файл");
    file->addActions({NewActn, SaveActn, DelActn, CloseActn});
    QMenu* view = menu->addMenu("Вид");
    QMenu* bars = view->addMenu("Панели инструментов");
    QMenu* list = menu->addMenu("Список");
    list->addActions({AddQLinkActn, DelQLinkActn});
    list->addSeparator();
    list->addActions({UpQLincActn, DownQLincActn});
    menu->addMenu("Переход")->addActions({PrevSectActn, NextSectActn});

    mainTool_ = addToolBar("Главная");
    mainTool_->setObjectName("MainTool");
    mainTool_->addActions({SaveCloseActn, DelActn, PrevSectActn, NextSectActn});
    addToolBarBreak();
    questTool_ = addToolBar("Вопросы");
    questTool_->setObjectName("QuestTool");
    questTool_->addActions({AddQLinkActn, DelQLinkActn});
    questTool_->addSeparator();
    questTool_->addActions({UpQLincActn, DownQLincActn});
    ShowMainToolActn = BarSwitch(*mainTool_, "ShowMainToolActn", "Главная");
    ShowQuestionToolActn = BarSwitch(*questTool_, "ShowQuestionToolActn", "Вопросы");
    bars->addActions({ShowMainToolActn, ShowQuestionToolActn});
    ShowResetActn = BarReset("ShowResetActn");
    view->addAction(ShowResetActn);


    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(4, 4, 4, 4);

    auto* Panel3 = new QWidget(client);
    Panel3->setObjectName("Panel3");
    auto* nameRow = new QHBoxLayout(Panel3);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->addWidget(new QLabel("Название:", Panel3));
    Edit2 = new QLineEdit(Panel3);
    Edit2->setObjectName("Edit2");
    nameRow->addWidget(Edit2);
    column->addWidget(Panel3);

    auto* split = new QSplitter(client);
    TreeView1 = new QTreeWidget(split);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    // Items are added in TNode order, because the position of the selected item is used directly
    // as logic_.Current.
    for (int node = 0; node < TSectEdit::kNodeCount; ++node)
        TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList(Q(logic_.NodeCaption(node)))));
    TreeView1->setMinimumWidth(190);
    ListView1 = new QTreeWidget(split);
    ListView1->setObjectName("ListView1");
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({"№", "Текст вопроса"});
    ListView1->setColumnWidth(0, 60);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The context menu shares the action objects of the menu and the toolbar, so UpdateCommands
    // enables or disables them in all three places at once.
    ListView1->addActions({AddQLinkActn, DelQLinkActn, UpQLincActn, DownQLincActn});
    // An item view receives its mouse and tooltip events on the viewport, so a filter on the list
    // itself would miss them.
    ListView1->viewport()->installEventFilter(this);
    new TRowDragger(*ListView1, [this](int from, int to) { MoveRow(from, to); });
    split->setStretchFactor(1, 1);
    split->setSizes({200, 440});
    column->addWidget(split, 1);

    auto* Panel1 = new QWidget(client);
    Panel1->setObjectName("Panel1");
    auto* bottom = new QHBoxLayout(Panel1);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(new QLabel("Выводить вопросы: ", Panel1));
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName("ComboBox1");
    // Entry 1 has to be the random order and entry 0 the fixed one: the handler below and ShowPool
    // translate between Shuffle and these positions.
    for (std::string_view caption : OrderCaptions)
        ComboBox1->addItem(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    bottom->addWidget(ComboBox1);
    bottom->addStretch(1);
    CheckBox1 = new QCheckBox(Panel1);
    CheckBox1->setObjectName("CheckBox1");
    bottom->addWidget(CheckBox1);
    bottom->addWidget(new QLabel("Ограничить кол-во:", Panel1));
    Edit1 = new QSpinBox(Panel1);
    Edit1->setObjectName("Edit1");
    Edit1->setRange(0, 10000);
    bottom->addWidget(Edit1);
    column->addWidget(Panel1);
    setCentralWidget(client);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
        const int node = TreeView1->indexOfTopLevelItem(TreeView1->currentItem());
        // Clearing the selection gives node -1, and Shown selects node 0 while it is already
        // current; neither needs the list rebuilt.
        if (node >= 0 && node != logic_.Current) {
            logic_.Current = node;
            ShowPool();
        }
    });
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateCommands(); });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { Run(&TSectEditFrm::AddQuestions); });
    // textEdited fires for the user's typing but not for setText, so showing a section's name
    // never marks it as changed.
    connect(Edit2, &QLineEdit::textEdited, this, [this](const QString& text) { logic_.SetName(text.toStdString()); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int entry) {
        if (showing_)
            return;
        logic_.SetShuffle(entry == 1);
        UpdateCommands();
    });
    // clicked, unlike toggled, stays silent on setChecked, so CountEdited and ShowPool can set the
    // tick without starting LimitClicked.
    connect(CheckBox1, &QCheckBox::clicked, this, &TSectEditFrm::LimitClicked);
    connect(Edit1, &QSpinBox::textChanged, this, &TSectEditFrm::CountEdited);
}

void TSectEditFrm::Shown()
{
    // The tree goes back to the base node before loading, so the pool shown below matches the
    // selected item. For a new section Load is skipped and the constructor's empty pools are
    // shown.
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    logic_.Current = TSectEdit::kBaseNode;
    if (logic_.Index != -1)
        logic_.Load();
    showing_ = true;
    Edit2->setText(Q(logic_.Name));
    showing_ = false;
    ShowPool();
    logic_.Changed = false;
}

void TSectEditFrm::ShowPool()
{
    showing_ = true;
    ListView1->clear();
    for (const TPoolRow& row : logic_.Rows())
        ListView1->addTopLevelItem(new QTreeWidgetItem(QStringList{Q(row.Number), Q(row.Text)}));
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
    // Taken after Rows has run and put back once the boxes are filled.
    const bool changed = logic_.Changed;
    // Runs CountEdited when the text differs, but showing_ keeps that from storing the value, so a
    // stored count outside the spin box range is not overwritten by the clamped one.
    Edit1->setValue(logic_.Pool().Count);
    CheckBox1->setChecked(logic_.Pool().Count != 0);
    ComboBox1->setCurrentIndex(logic_.Pool().Shuffle ? 1 : 0);
    // Showing a pool edits nothing, though it sets the boxes that edits go through.
    logic_.Changed = changed;
    showing_ = false;
    UpdateCommands();
}

int TSectEditFrm::SelectedRow() const
{
    // Single selection leaves at most one item here. The -1 for no selection makes CanDelete,
    // CanUp and CanDown all refuse.
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    return selected.isEmpty() ? -1 : ListView1->indexOfTopLevelItem(selected.front());
}

void TSectEditFrm::UpdateCommands()
{
    NextSectActn->setEnabled(logic_.CanNext());
    PrevSectActn->setEnabled(logic_.CanPrevious());
    const int row = SelectedRow();
    DelQLinkActn->setEnabled(TSectEdit::CanDelete(row));
    UpQLincActn->setEnabled(TSectEdit::CanUp(row));
    DownQLincActn->setEnabled(TSectEdit::CanDown(row, ListView1->topLevelItemCount()));
    // All four captions are renewed, because the counts in them depend on the pool sizes and
    // limits that edits change.
    for (int node = 0; node < TSectEdit::kNodeCount; ++node)
        TreeView1->topLevelItem(node)->setText(0, Q(logic_.NodeCaption(node)));
    const QString caption = Q(logic_.Caption());
    if (windowTitle() != caption)
        setWindowTitle(caption);
}

void TSectEditFrm::LimitClicked(bool checked)
{
    // A different value reaches logic_ through textChanged and CountEdited. Ticking the box over 3
    // rows puts 3 into Edit1, which then stores 3 as the pool's count; clearing it stores 0.
    Edit1->setValue(logic_.CountForLimit(checked));
    logic_.Changed = true;
    UpdateCommands();
}

void TSectEditFrm::CountEdited(const QString& text)
{
    const int value = TSectEdit::ParseCount(text.toStdString());
    // Runs even while showing_ is set, so the tick follows the number: typing 0 clears it and
    // typing 5 sets it.
    CheckBox1->setChecked(value != 0);
    if (showing_)
        return;
    logic_.SetCount(value);
    UpdateCommands();
}

void TSectEditFrm::Save()
{
    // Takes the name straight from the box, so the saved name is exactly what the window shows.
    logic_.Name = Edit2->text().toStdString();
    logic_.Save();
    // Comes after logic_.Save, which gives a new section its index; before that the host would be
    // told -1.
    host_.ItemChanged(TItemKind::Section, logic_.Index, true);
    UpdateCommands();
}

void TSectEditFrm::keyPressEvent(QKeyEvent* event)
{
    // Checking the focus keeps Delete from removing a question while the user is in another
    // control, such as the name box.
    if (event->key() == Qt::Key_Delete && ListView1->hasFocus() && DelQLinkActn->isEnabled()) {
        RemoveQuestion();
        return;
    }
    TItemEditFrm::keyPressEvent(event);
}

bool TSectEditFrm::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on a row has the list's own signal; one on an empty pool or below its rows
    // adds questions as well.
    if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        ListView1->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()) == nullptr) {
        Run(&TSectEditFrm::AddQuestions);
        return true;
    }
    if (watched == ListView1->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        ShowRowHint(help->pos(), help->globalPos());
        // The list's own item tooltips stay off.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TSectEditFrm::ShowRowHint(const QPoint& pos, const QPoint& globalPos)
{
    QTreeWidgetItem* item = ListView1->itemAt(pos);
    // A hint already on screen stays as it is until it closes; another tooltip event does not
    // replace it.
    if (!item || toolTip_->Shown())
        return;
    const int row = ListView1->indexOfTopLevelItem(item);
    // columnAt gives -1 to the right of the last column, which is treated as column 0 so that
    // item->text has a valid column.
    const int column = std::max(0, ListView1->columnAt(pos.x()));
    const QString cell = item->text(column);
    toolTip_->Lines.Clear();
    // The measured text width and the column width let RowHint decide whether the cell is cut off.
    // Lines stays empty when there is nothing to tell, and then no window opens.
    AddHintLines(*toolTip_,
                 logic_.RowHint(row, settings_.Values.SectEditHint, cell.toStdString(),
                                QFontMetrics(ListView1->font()).horizontalAdvance(cell),
                                ListView1->header()->sectionSize(column)),
                 hintFonts_);
    if (toolTip_->Lines.Count() > 0)
        toolTip_->ShowAt(globalPos.x(), globalPos.y() + 26, 200);
}

void TSectEditFrm::PlaceBars()
{
    // Both bars and their line breaks are taken out first, so the result is the same wherever the
    // user had dragged them.
    for (QToolBar* bar : {mainTool_, questTool_}) {
        removeToolBarBreak(bar);
        removeToolBar(bar);
    }
    addToolBar(Qt::TopToolBarArea, mainTool_);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, questTool_);
}

void TSectEditFrm::PreviousSection() { MoveTo(logic_.Index - 1); }

void TSectEditFrm::NextSection() { MoveTo(logic_.Index + 1); }

void TSectEditFrm::MoveTo(int target)
{
    // Has to come first: everything below overwrites the edited copy, and a refusal must leave the
    // window on its present section.
    if (!MayLeaveItem())
        return;
    auto* other = OtherEditor<TSectEditFrm>(target);
    // Set before Load, which reads the section at Index; TakeOver does not copy an index. Current
    // is kept, so the window stays on the same level of the new section.
    logic_.Index = target;
    if (other) {
        // The state is copied before the other window closes. Its edits live on here with their
        // Changed flag, so they are neither lost nor written to the document yet.
        other->logic_.Name = other->Edit2->text().toStdString();
        logic_.TakeOver(other->logic_);
        other->CloseEditor();
    } else {
        logic_.Load();
    }
    const bool changed = logic_.Changed;
    showing_ = true;
    Edit2->setText(Q(logic_.Name));
    showing_ = false;
    ShowPool();
    logic_.Changed = changed;
    UpdateCommands();
}

void TSectEditFrm::AddQuestions()
{
    TSelectQuestDlg picker(this);
    // Kept until the dialog is done: items are added in this order, so picker item i is rows[i].
    // That is how a tick finds its question, since questions already in the pool are missing from
    // the picker. With {0, 1} in the pool, item 0 is question 2.
    const std::vector<TPickRow> rows = logic_.PickRows();
    for (const TPickRow& row : rows)
        picker.AddItem(row.Text, &document_.Questions.Items(row.Question), row.Color);
    picker.SetHintLevels(settings_.Values.QuestSelectHint, settings_.Values.SectSelectHint);
    picker.CentreOn(*this);
    // exec blocks until the dialog closes, so this is the last chance to reach the picker from
    // outside.
    if (pickerHook_)
        pickerHook_(picker);
    if (picker.exec() != QDialog::Accepted)
        return;
    std::vector<int> ticked;
    for (int i = 0; i < picker.Count(); ++i)
        if (picker.Checked(i))
            ticked.push_back(rows[static_cast<std::size_t>(i)].Question);
    logic_.AddQuestions(ticked);
    ShowPool();
}

void TSectEditFrm::RemoveQuestion()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // The rebuilt list selects its first row, not the neighbour of the removed one.
    logic_.RemoveAt(row);
    ShowPool();
}

void TSectEditFrm::MoveUp()
{
    const int row = SelectedRow();
    if (TSectEdit::CanUp(row))
        MoveRow(row, row - 1);
}

void TSectEditFrm::MoveDown()
{
    const int row = SelectedRow();
    if (TSectEdit::CanDown(row, ListView1->topLevelItemCount()))
        MoveRow(row, row + 1);
}

void TSectEditFrm::MoveRow(int from, int to)
{
    // Shared by the up and down commands and by dragging, so from and to may be any distance
    // apart.
    logic_.MoveEntry(from, to);
    ShowPool();
    // ShowPool has just selected row 0; selecting the moved entry again lets the user press
    // Ctrl+Down repeatedly to carry one question down.
    ListView1->setCurrentItem(ListView1->topLevelItem(to));
    ListView1->setFocus();
    UpdateCommands();
}

std::function<std::unique_ptr<IEditFrom>(TItemKind, IEditHost&)> MakeSectionEditorFactory(
    TTestDoc& document, TEditorSettings& settings, std::string internalName)
{
    // The document and settings are captured by reference and must outlive the factory as well as
    // its windows; the name is copied.
    return [&document, &settings, internalName](TItemKind kind, IEditHost& host) -> std::unique_ptr<IEditFrom> {
        if (kind != TItemKind::Section)
            return nullptr;
        return std::make_unique<TSectEditFrm>(document, host, settings, internalName);
    };
}

}  // namespace zelmora::editor
