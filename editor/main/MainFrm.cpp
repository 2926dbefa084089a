/*
 * Builds the main window, keeps its list in step with the open document and turns raw list events
 * into commands. The constructor makes the document and its helpers, then the actions, then the
 * widgets that show those actions, and last selects a list and starts an empty test. A triggered
 * action goes through Run to a member function, so menu, toolbar, buttons and shortcuts share one
 * path. SwitchList sets the list mode and columns, FillRows turns document items into rows, and
 * the event filter shares out the column widths when the list is resized. The mode, the column
 * widths and the sharing flag are common to these steps, so their order within SwitchList matters.
 */
#include "editor/main/MainFrm.h"

#include "editor/clipboard/ClipBrdManager.h"
#include "editor/clipboard/QtClipboard.h"
#include "editor/main/MainCommands.h"
#include "editor/main/MainIcons.h"
#include "editor/main/TestFile.h"
#include "editor/options/TestOptionsDlg.h"
#include "editor/pickers/SearchDlg.h"
#include "editor/settings/EditorSettings.h"
#include "editor/settings/SettingsDlg.h"
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/archive/WorkingFolder.h"

#include "desktop/Dialogs.h"
#include "desktop/ToolIcons.h"
#include "desktop/WaitCursor.h"
#include "desktop/help/HelpOpener.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelmora::editor {

namespace {

// Passes the length explicitly because a string_view need not end in a zero byte. The text is read
// as UTF-8, which the Cyrillic captions and questions need.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The document and the working folder are made in the initialiser list because the file object and
// the clipboard manager in the body are handed references or paths from them.
TMainFrm::TMainFrm(TEditorSettings& settings, TTestParserObj& parser, QWidget* parent)
    : QMainWindow(parent),
      settings_(settings),
      parser_(parser),
      about_(desktop::BuildAboutInfo("Quillary")),
      document_(std::make_unique<TTestDoc>()),
      folder_(std::make_unique<WorkingFolder>())
{
    setObjectName("MainFrm");
    // The hooks let the file object reach the editors and the message boxes without knowing this
    // window. They capture `this`, which is sound because the window owns the file object.
    TTestFile::THooks hooks;
    hooks.saveEditors = [this] { editors_.SaveModified(); };
    hooks.ask = [this](std::string_view text) {
        const auto answer = desktop::TDialogs::Instance().Message(this, Q(about_.InternalName), Q(text),
                                                                  QMessageBox::Ok | QMessageBox::Cancel,
                                                                  QMessageBox::Question);
        // Anything but Ok counts as Cancel, so closing the box without choosing a button also
        // refuses.
        return answer == QMessageBox::Ok ? TTestFile::TAnswer::Ok : TTestFile::TAnswer::Cancel;
    };
    hooks.askSaveChanges = [this] { return AskSaveChanges(); };
    file_ = std::make_unique<TTestFile>(*document_, parser_, *folder_, std::move(hooks),
                                        settings_.GetDefaultEncoding());
    // The port comes first: the manager is built on a reference to it.
    clipboard_ = std::make_unique<TQtClipboard>();
    clipBrd_ = std::make_unique<TClipBrdManager>(*clipboard_, parser_, folder_->Path());

    help_ = std::make_unique<desktop::THelpOpener>(Q(about_.InternalName), this);
    // These three calls depend on their order. BuildClientArea gives the list buttons the switch
    // actions as their default actions, and BuildToolbars builds the list's popup menu on
    // ListView1, so each needs what the earlier ones made.
    CreateActions();
    BuildClientArea();
    BuildToolbars();
    // The dialogs are children of the window, so Qt deletes them with it and the plain pointers
    // need no cleanup.
    testOptionsDlg_ = new TTestOptionsDlg(this);
    aboutBox_ = new desktop::TAboutBox(about_, this);
    settingsDlg_ = new TSettingsDlg(settings_, this);
    searchDlg_ = new TSearchDlg(this);
    resize(800, 560);

    // The command states take the list's focus into account, so a move of the focus anywhere in
    // the program recomputes them. The connection is kept because the destructor has to cut it.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this] { UpdateCommands(); });
    // Paste follows what this or another program leaves on the clipboard.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateCommands(); });
    // The columns must exist before the new test is shown. On this first call there are no earlier
    // columns, so SaveGridWidths stores nothing. NewProject is called directly and not through
    // Run, so what it raises leaves the constructor.
    SwitchList(TItemKind::Question);
    NewProject();
}

// The body runs while the members are still alive. They are then destroyed in reverse order of
// declaration, and only after that does the base class delete the child widgets and dialogs.
TMainFrm::~TMainFrm()
{
    // QWidget's destructor still moves the focus, when this window's parts are gone already.
    disconnect(focusWatch_);
    // The editors work on the document: they go first.
    editors_.CloseAll();
}

const std::filesystem::path& TMainFrm::PictureFolder() const { return folder_->Path(); }

// Makes an action whose trigger passes the given member function to Run, which shows whatever the
// command raises. The object name matters too: BuildClientArea derives the names of the list
// buttons from it.
QAction* TMainFrm::MakeAction(const char* name, const QString& caption, const QKeySequence& shortcut,
                              const QIcon& icon, void (TMainFrm::*command)())
{
    auto* action = new QAction(icon, caption, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, command] { Run(command); });
    // Qt matches a shortcut only for an action that belongs to some widget. Adding it to the
    // window itself keeps the shortcut independent of which menu or toolbar holds the action.
    addAction(action);
    return action;
}

void TMainFrm::CreateActions()
{
    using desktop::ToolIcon;
    NewProjectActn = MakeAction("NewProjectActn", "Новый", QKeySequence("Ctrl+N"),
                                ToolIcon("document-new"), &TMainFrm::NewProject);
    OpenProjectActn = MakeAction("OpenProjectActn", "Открыть", QKeySequence("Ctrl+O"),
                                 ToolIcon("document-open"), &TMainFrm::OpenProject);
    ImportActn = MakeAction("ImportActn", "Импорт вопросов", {}, ToolIcon("insert-text"),
                            &TMainFrm::ImportQuestions);
    SaveActn = MakeAction("SaveActn", "Сохранить", QKeySequence("Ctrl+S"),
                          ToolIcon("document-save"), &TMainFrm::Save);
    SaveAsActn = MakeAction("SaveAsActn", "Сохранить как...", {}, ToolIcon("document-save-as"), &TMainFrm::SaveAs);
    ExitActn = MakeAction("ExitActn", "Выход", {}, ToolIcon("application-exit"), &TMainFrm::Exit);
    SearchActn = MakeAction("SearchActn", "Найти", QKeySequence("Ctrl+F"),
                            ToolIcon("edit-find"), &TMainFrm::Search);
    AddItemActn = MakeAction("AddItemActn", "Добавить", QKeySequence(Qt::Key_Insert),
                             ToolIcon("list-add"), &TMainFrm::AddItem);
    EditItemActn = MakeAction("EditItemActn", "Редактировать", {}, ToolIcon("accessories-text-editor"),
                              &TMainFrm::EditItem);
    DeleteItemActn = MakeAction("DeleteItemActn", "Удалить", QKeySequence("Ctrl+D"),
                                ToolIcon("edit-delete"), &TMainFrm::DeleteItems);
    CutActn = MakeAction("CutActn", "Вырезать", QKeySequence("Ctrl+X"), ToolIcon("edit-cut"),
                         &TMainFrm::CutItems);
    CopyActn = MakeAction("CopyActn", "Копировать", QKeySequence("Ctrl+C"),
                          ToolIcon("edit-copy"), &TMainFrm::CopyItems);
    PasteActn = MakeAction("PasteActn", "Вставить", QKeySequence("Ctrl+V"),
                           ToolIcon("edit-paste"), &TMainFrm::PasteItems);
    PasteAdwancedActn = MakeAction("PasteAdwancedActn", "Секция+вопросы", QKeySequence("Ctrl+Shift+V"), {},
                                   &TMainFrm::PasteSectionsWithQuestions);
    ShowToolActn = MakeAction("ShowToolActn", "Панель инструментов", {}, {}, &TMainFrm::ShowTool);
    // The check mark is set from the toolbar's visibility in BuildToolbars, so it stays right when
    // the toolbar is hidden by other means than this action.
    ShowToolActn->setCheckable(true);
    ShowResetActn = MakeAction("ShowResetActn", "Сброс", {}, {}, &TMainFrm::ResetBars);
    RunProjectActn = MakeAction("RunProjectActn", "Выполнить", QKeySequence(Qt::Key_F9),
                                ToolIcon("media-playback-start"), &TMainFrm::RunProject);
    PaperCopyActn = MakeAction("PaperCopyActn", "Бумажная версия", {}, ToolIcon("document-print"),
                               &TMainFrm::PaperCopy);
    PrOptionsActn = MakeAction("PrOptionsActn", "Свойства", {}, ToolIcon("document-properties"),
                               &TMainFrm::EditTestOptions);
    OptionsActn = MakeAction("OptionsActn", "Параметры...", {}, ToolIcon("preferences-system"), &TMainFrm::EditSettings);
    HelpContActn = MakeAction("HelpContActn", "Содержание", {}, ToolIcon("help-contents"),
                              &TMainFrm::ShowHelp);
    AppUrlActn = MakeAction("AppUrlActn", "Сайт программы", {}, {}, &TMainFrm::OpenAppUrl);
    MailSupprotActn = MakeAction("MailSupprotActn", "Письмо в техподдержку", {}, {}, &TMainFrm::MailSupport);
    ShowAboutActn = MakeAction("ShowAboutActn", "О программе", {}, ToolIcon("help-about"), &TMainFrm::ShowAbout);
    NewQuestActn = MakeAction("NewQuestActn", "Вопрос", {}, {}, &TMainFrm::NewQuestion);
    NewSectActn = MakeAction("NewSectActn", "Секция", {}, {}, &TMainFrm::NewSection);
    NewMsgActn = MakeAction("NewMsgActn", "Сообщение", {}, {}, &TMainFrm::NewMessage);

    SwitchQuestActn = MakeAction("SwitchQuestActn", "Вопросы", {}, ListIcon(TItemKind::Question),
                                 &TMainFrm::SwitchQuestions);
    SwitchSectActn = MakeAction("SwitchSectActn", "Секции", {}, ListIcon(TItemKind::Section),
                                &TMainFrm::SwitchSections);
    SwitchMsgActn = MakeAction("SwitchMsgActn", "Сообщения", {}, ListIcon(TItemKind::Message),
                               &TMainFrm::SwitchMessages);
    // An action group is exclusive by default: checking one switch unchecks the other two, so
    // SwitchList has to check only the new one.
    auto* lists = new QActionGroup(this);
    for (QAction* action : {SwitchQuestActn, SwitchSectActn, SwitchMsgActn}) {
        action->setCheckable(true);
        lists->addAction(action);
    }
}

void TMainFrm::BuildClientArea()
{
    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Label1 = new QLabel(client);
    Label1->setObjectName("Label1");
    // A label normally leaves its background to its parent; without this the blue of the palette
    // would not be painted.
    Label1->setAutoFillBackground(true);
    QPalette caption = Label1->palette();
    caption.setColor(QPalette::Window, QColor(0x7a, 0x96, 0xdf));
    caption.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(caption);
    QFont bold("Arial");
    bold.setBold(true);
    bold.setPointSize(11);
    Label1->setFont(bold);
    Label1->setContentsMargins(8, 4, 8, 4);
    column->addWidget(Label1);

    auto* panel2 = new QWidget(client);
    panel2->setObjectName("Panel2");
    auto* row = new QHBoxLayout(panel2);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* buttons = new QWidget(panel2);
    buttons->setObjectName("ButtonGroup1");
    buttons->setFixedWidth(137);
    auto* buttonColumn = new QVBoxLayout(buttons);
    buttonColumn->setContentsMargins(4, 4, 4, 4);
    QFont buttonFont = font();
    buttonFont.setBold(true);
    for (QAction* action : {SwitchQuestActn, SwitchSectActn, SwitchMsgActn}) {
        auto* button = new QToolButton(buttons);
        button->setDefaultAction(action);
        // Works on a copy of the name, since replace changes the string in place: SwitchQuestActn
        // gives a button named SwitchQuestBtn.
        button->setObjectName(QString(action->objectName()).replace("Actn", "Btn"));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(32, 32));
        button->setAutoRaise(true);
        button->setFont(buttonFont);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttonColumn->addWidget(button);
    }
    buttonColumn->addStretch();
    row->addWidget(buttons);

    ListView1 = new QTreeWidget(panel2);
    ListView1->setObjectName("ListView1");
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A stretched last column would get its width from Qt and not from `columns_`, and the widths
    // shared out and saved would no longer be the ones set here.
    ListView1->header()->setStretchLastSection(false);
    // The filter sits on both objects because Qt delivers key presses to the list itself, but
    // mouse, resize and tooltip events to its viewport.
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateCommands(); });
    // The selection decides, not the row clicked: a double click that leaves nothing selected, as
    // one with Ctrl held may, adds an item instead of editing one.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] {
        Run(ListView1->selectedItems().isEmpty() ? &TMainFrm::AddItem : &TMainFrm::EditItem);
    });
    // The position arrives in viewport coordinates, so the viewport must map it. `listPopup_` is
    // read when the menu is asked for, as it is made only later, in BuildToolbars.
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { listPopup_->popup(ListView1->viewport()->mapToGlobal(pos)); });
    row->addWidget(ListView1, 1);
    column->addWidget(panel2, 1);
    setCentralWidget(client);
    ListView1->setFocus();

    statusBar()->setObjectName("StatusBar1");
}

void TMainFrm::BuildToolbars()
{
    using desktop::TActionItem;
    using desktop::TActionItems;
    // The menus and toolbars are described as trees of items: a leaf has an action and no caption,
    // a group has a caption and children but no action, and a caption of "-" marks a separator.
    const auto item = [](QAction* action) { return TActionItem{action, {}, false, {}}; };
    const auto group = [](const QString& caption, TActionItems items) {
        return TActionItem{nullptr, caption, false, std::move(items)};
    };
    const TActionItem separator{nullptr, "-", false, {}};

    const TActionItems menu = {
        group("Файл", {item(NewProjectActn), item(OpenProjectActn), item(ImportActn), separator, item(SaveActn),
                       item(SaveAsActn), separator, item(ExitActn)}),
        group("Правка", {item(SearchActn), separator, item(AddItemActn), item(EditItemActn), item(DeleteItemActn),
                         separator, item(CutActn), item(CopyActn), item(PasteActn),
                         group("Специальная вставка", {item(PasteAdwancedActn)})}),
        group("Вид", {item(ShowToolActn), item(ShowResetActn)}),
        group("Тест", {item(RunProjectActn), item(PaperCopyActn), separator, item(PrOptionsActn)}),
        group("Сервис", {item(OptionsActn)}),
        group("Справка", {item(HelpContActn), separator, item(AppUrlActn), item(MailSupprotActn), separator,
                          item(ShowAboutActn)}),
    };
    QMenuBar* menuBar = desktop::ConvertMenuBar(menu, *this);
    menuBar->setObjectName("MainMnu");
    menuBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(menuBar, &QWidget::customContextMenuRequested, this, [this, menuBar](const QPoint& pos) {
        QMenu* popup = createPopupMenu();
        // Qt frees the popup only when it asked for it itself. This one is requested here, so it
        // has to delete itself on closing or each right click would leave a menu behind.
        popup->setAttribute(Qt::WA_DeleteOnClose);
        popup->popup(menuBar->mapToGlobal(pos));
    });

    // Paste is the one tool with both an action and children, which puts the special paste beneath
    // it.
    const TActionItems tools = {
        item(NewProjectActn), item(OpenProjectActn), item(ImportActn), item(SaveActn), separator,
        item(SearchActn), separator, item(AddItemActn), item(EditItemActn), item(DeleteItemActn), separator,
        item(CutActn), item(CopyActn), TActionItem{PasteActn, {}, false, {item(PasteAdwancedActn)}}, separator,
        item(RunProjectActn), item(PaperCopyActn), item(PrOptionsActn),
    };
    mainTool_ = desktop::ConvertToolBar(tools, *this, "MainTool");
    mainTool_->setWindowTitle("Главная");
    mainTool_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    mainTool_->setIconSize(QSize(24, 24));
    // setChecked emits toggled but not triggered, so following the visibility does not run
    // ShowTool again and cannot loop.
    connect(mainTool_, &QToolBar::visibilityChanged, ShowToolActn, &QAction::setChecked);
    // The toolbar has not been shown yet and has sent no signal, so the first state is set by
    // hand.
    ShowToolActn->setChecked(true);

    listPopup_ = desktop::ConvertPopupMenu({item(AddItemActn), item(EditItemActn), item(DeleteItemActn), separator,
                                            item(CutActn), item(CopyActn), item(PasteActn)},
                                           *ListView1);
    listPopup_->setObjectName("ListPopup");
    // Kept as a description rather than a menu, because createPopupMenu builds a new menu from it
    // on each call.
    toolbarPopupItems_ = {item(ShowToolActn), separator, item(ShowResetActn)};
}

// Replaces Qt's default menu of toolbars and dock windows for a right click on the window's bars;
// the menu bar's own handler uses it as well.
QMenu* TMainFrm::createPopupMenu()
{
    // Qt frees the menu once it is closed.
    return desktop::ConvertPopupMenu(toolbarPopupItems_, *this);
}

void TMainFrm::SwitchList(TItemKind kind)
{
    // Must come before `listMode_` and `columns_` change: the widths are stored under the name of
    // the list being left.
    SaveGridWidths();
    // The open search walks the rows of the list it was opened for.
    if (searchDlg_)
        searchDlg_->hide();
    // Setting up the columns can resize the viewport, and the event filter would then share out
    // widths over a half-built header.
    sharingWidths_ = false;
    listMode_ = kind;
    // Indexed by the numeric value of the kind, so the order here must follow the enum. Checking a
    // switch emits no triggered signal and so does not call this method again.
    QAction* const switches[] = {SwitchQuestActn, SwitchSectActn, SwitchMsgActn};
    switches[static_cast<int>(kind)]->setChecked(true);
    Label1->setText(Q(ListCaption(kind)));

    ListView1->clear();
    columns_ = ListColumns(kind, ListView1->viewport()->width());
    QStringList captions;
    for (const TListColumn& column : columns_)
        captions << Q(column.Caption);
    ListView1->setColumnCount(static_cast<int>(columns_.size()));
    ListView1->setHeaderLabels(captions);
    // Gives each column at least 20 pixels: a width of 0 becomes 20, one of 150 stays.
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
        ListView1->header()->resizeSection(i, std::max(columns_[i].Width, 20));
    // Stored widths override the defaults just set, so the header is read back afterwards and
    // `columns_` holds what is really shown.
    settings_.RestoreColumnWidths(*ListView1->header(), GridName(kind));
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
        columns_[i].Width = ListView1->header()->sectionSize(i);

    // On again before the rows arrive, since a scroll bar that appears with them narrows the
    // viewport and the columns should follow. It also stays on if FillRows throws.
    sharingWidths_ = true;
    FillRows();
    UpdateCommands();
}

// Saves only when the header matches `columns_`. The check for empty columns covers the first
// switch, when the header does not yet belong to any list.
void TMainFrm::SaveGridWidths()
{
    if (ListView1->columnCount() == static_cast<int>(columns_.size()) && !columns_.empty())
        settings_.SaveColumnWidths(*ListView1->header(), GridName(listMode_));
}

void TMainFrm::ShareColumnWidths()
{
    // Starts from the widths on the screen, so a column the user has dragged enters the sharing
    // with its new size.
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
        columns_[i].Width = ListView1->header()->sectionSize(i);
    // No result means there is nothing to share out, and the header keeps its present widths.
    const auto widths = ShareAutoWidths(columns_, ListView1->viewport()->width());
    if (!widths)
        return;
    for (int i = 0; i < static_cast<int>(widths->size()); ++i) {
        columns_[i].Width = (*widths)[i];
        ListView1->header()->resizeSection(i, (*widths)[i]);
    }
}

// Rebuilds all rows from the document, which drops the selection. The list's signals are blocked
// meanwhile, so itemSelectionChanged does not fire and the caller has to run UpdateCommands
// itself, as SwitchList does.
void TMainFrm::FillRows()
{
    const desktop::TWaitCursor wait;
    const QSignalBlocker blocker(ListView1);
    ListView1->setUpdatesEnabled(false);
    ListView1->clear();
    const TRowMarks marks{settings_.Values.MarkPassed, settings_.Values.MarkWarning};
    // The rows are gathered here first and handed over in one call, which spares the list an
    // update for each row. Until then they have no owner.
    QList<QTreeWidgetItem*> items;
    try {
        for (const TListRow& row : ListRows(*document_, listMode_, marks, checkText_)) {
            auto* item = new QTreeWidgetItem;
            item->setText(0, Q(row.Caption));
            for (int i = 0; i < static_cast<int>(row.SubItems.size()); ++i)
                item->setText(i + 1, Q(row.SubItems[i]));
            // The caption fills column 0 and sub-item i goes to column i + 1. The check text is
            // not displayed; it travels with the row as user data on column 0.
            item->setData(0, Qt::UserRole, Q(row.CheckText));
            if (row.StateImage != kNoStateImage)
                item->setIcon(0, StateIcon(row.StateImage));
            items << item;
        }
    } catch (...) {
        // Nothing has been added to the list yet, so the finished rows must be freed here. Updates
        // are turned on again too, or the list would stay frozen after the error.
        qDeleteAll(items);
        ListView1->setUpdatesEnabled(true);
        throw;
    }
    // From here the list owns the items.
    ListView1->addTopLevelItems(items);
    ListView1->setUpdatesEnabled(true);
}

// Walks the rows from the top instead of using selectedItems, whose order is not promised to be
// that of the rows. Clicking row 4 and then row 1 still gives 1, 4.
std::vector<int> TMainFrm::SelectedRows() const
{
    std::vector<int> rows;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->isSelected())
            rows.push_back(i);
    return rows;
}

// Selects the rows from `first` to `last`, both included and cut to the list's end: in a list of 5
// rows, 3 to 8 selects 3 and 4, and 7 to 9 selects row 4. A negative `first` or an empty list
// leaves everything as it is.
void TMainFrm::SelectRows(int first, int last)
{
    const int rows = ListView1->topLevelItemCount();
    if (first < 0 || rows == 0)
        return;
    first = std::min(first, rows - 1);
    last = std::min(last, rows - 1);
    ListView1->clearSelection();
    // Making a row current can change the selection by itself, so it comes before the loop that
    // selects the range.
    ListView1->setCurrentItem(ListView1->topLevelItem(first));
    for (int i = first; i <= last; ++i)
        ListView1->topLevelItem(i)->setSelected(true);
    ListView1->scrollToItem(ListView1->topLevelItem(first));
}

// Returning true swallows an event, so that neither the list nor Qt's default handling sees it;
// whatever is not handled goes on to the base class.
bool TMainFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListView1->viewport()) {
        // Shares the widths but does not return, so the viewport still gets its resize event.
        if (event->type() == QEvent::Resize && sharingWidths_)
            ShareColumnWidths();
        // A double click below the rows is the list's gesture as well; the rows have their own signal.
        if (event->type() == QEvent::MouseButtonDblClick &&
            ListView1->itemAt(static_cast<QMouseEvent&>(*event).position().toPoint()) == nullptr) {
            Run(ListView1->selectedItems().isEmpty() ? &TMainFrm::AddItem : &TMainFrm::EditItem);
            return true;
        }
        if (event->type() == QEvent::ToolTip) {
            // The list's hints are the remarks on its items, drawn by their own hook.
            auto& help = static_cast<QHelpEvent&>(*event);
            QTreeWidgetItem* item = ListView1->itemAt(help.pos());
            // The hook is called with row -1 over empty space too, which lets it drop a hint shown
            // before. The event is swallowed even without a hook, so Qt shows no tooltip of its
            // own.
            if (listHint_)
                listHint_(help.globalPos(), item ? ListView1->indexOfTopLevelItem(item) : -1,
                          ListView1->columnAt(help.pos().x()));
            return true;
        }
    }
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent&>(*event).key();
        // Both the main and the keypad Enter edit the selection. With rows selected the key is
        // swallowed even while editing is off; without a selection it passes on to the list.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !ListView1->selectedItems().isEmpty()) {
            if (EditItemActn->isEnabled())
                EditItemActn->trigger();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace zelmora::editor
