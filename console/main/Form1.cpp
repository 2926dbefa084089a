/*
 * Builds the console's main window, a section tree beside a list, and runs its commands. Choosing
 * a tree node leads to ShowSection(), which empties the model, loads the rows of the section and
 * then applies widths, sorting and selection. Commands mostly run inside Guarded(), which turns
 * exceptions into messages and finishes with UpdateActions(), so menus and status bar follow the
 * new state. sectionType_, sortSettings_ and gridName_ describe the section on display and change
 * together in ShowSection(). The tree is ignored until FormShow() has connected to the database on
 * the first show.
 */
#include "console/main/Form1.h"

#include "desktop/Dialogs.h"
#include "desktop/ToolIcons.h"
#include "desktop/WaitCursor.h"
#include "desktop/WindowLayout.h"
#include "desktop/about/AboutBox.h"
#include "desktop/help/HelpOpener.h"
#include "desktop/toolbars/ActionTree.h"
#include "platform/Errors.h"
#include "platform/FileCause.h"

#include <QAction>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>

namespace zelmora::console {

namespace {

using desktop::TActionItem;
using desktop::TActionItems;
using desktop::TDialogs;
using TDialog = IConsoleDialogs::TDialog;

constexpr const char* kProductPage = "https://olmirex.example/zelmora";
constexpr const char* kSupportMail = "mailto:support@olmirex.example?subject=Wardenry";

// Runs `draw` at once on a transparent 32x32 canvas, so callers may capture locals by reference
// and must keep their coordinates within 0 to 32.
QIcon Drawn(const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return QIcon(pixmap);
}

// The square leaves a margin of 2 pixels on each side. An empty letter gives a plain coloured
// square.
QIcon LetterIcon(const QString& letter, const QColor& color)
{
    return Drawn([&](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(20);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, letter);
    });
}

QIcon FolderIcon()
{
    return Drawn([](QPainter& painter) {
        painter.setPen(QPen(QColor(0x9a, 0x74, 0x10), 1.5));
        painter.setBrush(QColor(0xf6, 0xc3, 0x43));
        QPainterPath path;
        path.moveTo(3, 8);
        path.lineTo(12, 8);
        path.lineTo(15, 11);
        path.lineTo(29, 11);
        path.lineTo(29, 27);
        path.lineTo(3, 27);
        path.closeSubpath();
        painter.drawPath(path);
    });
}

// The y axis points down, so the arrow with its single tip at y = 8 points up.
QIcon ArrowIcon(bool up)
{
    return Drawn([up](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x55, 0x55, 0x55));
        QPolygonF arrow;
        if (up)
            arrow << QPointF(16, 8) << QPointF(26, 24) << QPointF(6, 24);
        else
            arrow << QPointF(6, 8) << QPointF(26, 8) << QPointF(16, 24);
        painter.drawPolygon(arrow);
    });
}

QIcon FunnelIcon(const QColor& color)
{
    return Drawn([&](QPainter& painter) {
        painter.setPen(QPen(QColor(0x33, 0x33, 0x33), 1.5));
        painter.setBrush(color);
        QPolygonF funnel;
        funnel << QPointF(3, 5) << QPointF(29, 5) << QPointF(19, 17) << QPointF(19, 28) << QPointF(13, 24)
               << QPointF(13, 17);
        painter.drawPolygon(funnel);
    });
}

// The position in the vector is the image number that list rows, tree nodes and FilterShow() refer
// to, so an icon must stay in the slot of its constant. Each call draws the whole set anew.
std::vector<QIcon> ListImages()
{
    std::vector<QIcon> icons(images::kCount);
    icons[images::kUser] = LetterIcon("П", QColor(0x42, 0x85, 0xf4));
    icons[images::kResult] = LetterIcon("Р", QColor(0x34, 0xa8, 0x53));
    icons[images::kTest] = LetterIcon("Т", QColor(0xe3, 0x74, 0x00));
    icons[images::kGroup] = LetterIcon("Г", QColor(0x8e, 0x44, 0xad));
    icons[4] = LetterIcon("", QColor(0x99, 0x99, 0x99));
    icons[images::kMarkProfile] = LetterIcon("О", QColor(0xc0, 0x39, 0x2b));
    icons[images::kFolder] = FolderIcon();
    icons[images::kAscending] = ArrowIcon(true);
    icons[images::kDescending] = ArrowIcon(false);
    icons[images::kViewProfile] = LetterIcon("В", QColor(0x16, 0xa0, 0x85));
    icons[images::kFilterOff] = FunnelIcon(QColor(0xdd, 0xdd, 0xdd));
    icons[images::kFilterOn] = FunnelIcon(QColor(0x34, 0xa8, 0x53));
    return icons;
}

// The dialog that adding, copying and editing need in a section; UpdateActions() disables those
// commands when it is not provided. A folder has no record dialog and falls through to Search, so
// the function has an answer for each section.
TDialog SectionDialog(TSectionType type)
{
    switch (type) {
    case TSectionType::Users: return TDialog::User;
    case TSectionType::Groups: return TDialog::Group;
    case TSectionType::Tests: return TDialog::Test;
    case TSectionType::Results: return TDialog::Result;
    case TSectionType::MarkProfiles: return TDialog::MarkProfile;
    case TSectionType::ViewProfiles: return TDialog::ViewProfile;
    case TSectionType::Folder: break;
    }
    return TDialog::Search;
}

}  // namespace

// The order matters: the bars are built from the actions, the splitter takes the finished tree and
// list, and UpdateActions() comes last because it touches them all. No data is read here; that
// waits for the first show.
TForm1::TForm1(TAppSettins& settings, TDataModule2& module, IConsoleDialogs* dialogs, QWidget* parent)
    : QMainWindow(parent), settings_(settings), module_(module), dialogs_(dialogs)
{
    setObjectName("Form1");
    setWindowTitle("Wardenry");
    help_ = std::make_unique<desktop::THelpOpener>("Wardenry", this);
    resize(900, 600);
    model_.SetImages(ListImages());
    MakeActions();
    MakeTree();
    MakeList();
    auto* splitter = new QSplitter(this);
    splitter->setObjectName("Splitter1");
    splitter->addWidget(TreeView1);
    splitter->addWidget(ListView1);
    // Extra width goes to the list when the window grows, and the tree keeps its size.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 660});
    setCentralWidget(splitter);
    MakeBars();

    StatusPanel0 = new QLabel(this);
    StatusPanel0->setObjectName("StatusPanel0");
    StatusPanel1 = new QLabel(this);
    StatusPanel1->setObjectName("StatusPanel1");
    statusBar()->addWidget(StatusPanel0, 1);
    statusBar()->addWidget(StatusPanel1, 1);
    // Stays hidden until UpdateActions() finds the results section on display.
    StatusPanel1->hide();

    // Command states depend on the row count, the columns and the selection, so changes to the
    // model or the selection recompute them, even outside a command.
    connect(&model_, &QAbstractItemModel::modelReset, this, &TForm1::UpdateActions);
    connect(&model_, &QAbstractItemModel::layoutChanged, this, &TForm1::UpdateActions);
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &TForm1::UpdateActions);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, &TForm1::UpdateActions);
    // The selection model was created by setModel() in MakeList(). Giving the view another model
    // would replace it and lose this connection.
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TForm1::UpdateActions);
    connect(MainTool, &QToolBar::visibilityChanged, this, &TForm1::UpdateActions);
    UpdateActions();
}

TForm1::~TForm1()
{
    // The window's layout is a convenience: a layout file that cannot be written loses it quietly.
    try {
        // A window that was never shown has no placement or widths worth storing and must not
        // overwrite the saved ones.
        if (shown_) {
            desktop::TWindowLayout(settings_.LayoutPath()).SaveFormPlacement(*this, "MainFrm");
            SaveColumns();
        }
    } catch (const std::exception&) {
    }
    // model_ is a member and is destroyed before the base class deletes the child widgets, so the
    // view lets go of it first.
    ListView1->setModel(nullptr);
}

void TForm1::MakeActions()
{
    // Fills the member passed by reference. The object name is how an action can be looked up from
    // outside, as with "FilterActn".
    auto make = [this](QAction*& action, const char* name, const QString& caption, const QKeySequence& key = {},
                       const QIcon& icon = {}) {
        action = new QAction(icon, caption, this);
        action->setObjectName(name);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
    };
    const std::vector<QIcon> images = ListImages();
    make(ExitActn, "ExitActn", "Выход");
    make(FindActn, "FindActn", "Найти", QKeySequence(Qt::CTRL | Qt::Key_F), desktop::ToolIcon("edit-find"));
    make(AddActn, "AddActn", "Добавить", QKeySequence(Qt::Key_Insert), desktop::ToolIcon("list-add"));
    make(CopyActn, "CopyActn", "Копия", QKeySequence(Qt::CTRL | Qt::Key_C), desktop::ToolIcon("edit-copy"));
    make(EditActn, "EditActn", "Посмотреть/Изменить", {}, desktop::ToolIcon("accessories-text-editor"));
    make(DeleteActn, "DeleteActn", "Удалить", QKeySequence(Qt::CTRL | Qt::Key_D), desktop::ToolIcon("edit-delete"));
    make(RefreshActn, "RefreshActn", "Обновить", QKeySequence(Qt::CTRL | Qt::Key_R), desktop::ToolIcon("view-refresh"));
    // The tag is the column the entry sorts by. Captions stay empty here because they are the
    // column headings of the current section, which UpdateActions() fills in.
    for (int tag = 0; tag < 4; ++tag) {
        // The temporary strings live until the end of this statement, and setObjectName() has made
        // its own copy by then.
        make(SortFldActn[static_cast<std::size_t>(tag)], QString("SortFld%1Actn").arg(tag).toLatin1().constData(), QString());
        QAction* sort = SortFldActn[static_cast<std::size_t>(tag)];
        // A click flips the check mark by itself; UpdateActions(), run at the end of Guarded(),
        // sets it back to the column really used.
        sort->setCheckable(true);
        sort->setData(tag);
        connect(sort, &QAction::triggered, this, [this, tag] { Guarded([&] { SortByColumn(tag); }); });
    }
    make(ShowMainToolsActn, "ShowMainToolsActn", "Панель инструментов");
    ShowMainToolsActn->setCheckable(true);
    make(ResetShowActn, "ResetShowActn", "Сброс");
    make(FilterActn, "FilterActn", "Фильтр", {}, images[images::kFilterOff]);
    make(SetTestActn, "SetTestActn", "Назначенные тесты", {}, desktop::ToolIcon("x-office-calendar"));
    make(PrintResultsActn, "PrintResultsActn", "Таблица результатов", {}, desktop::ToolIcon("x-office-spreadsheet"));
    make(PrintReportsActn, "PrintReportsActn", "Протокол тестирования", {}, desktop::ToolIcon("x-office-document"));
    make(DocSpravActn, "DocSpravActn", "Справочник документов");
    make(OptimizeActn, "OptimizeActn", "Оптимизация");
    make(OptionsActn, "OptionsActn", "Параметры");
    make(HelpActn, "HelpActn", "Содержание");
    make(AppUrlActn, "AppUrlActn", "Сайт программы");
    make(MailSupprotActn, "MailSupprotActn", "Письмо в техподдержку");
    make(AboutActn, "AboutActn", "О программе");

    // Connects an action to a method without arguments through Guarded(), so those handlers may
    // throw.
    auto on = [this](QAction* action, void (TForm1::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    };
    connect(ExitActn, &QAction::triggered, this, &QWidget::close);
    // dialogs_ may be null and is not tested here. The handlers that use it rely on
    // UpdateActions() disabling an action whose dialog is not provided, since a disabled action
    // does not trigger.
    connect(FindActn, &QAction::triggered, this, [this] { Guarded([&] { dialogs_->ShowSearch(*ListView1); }); });
    on(AddActn, &TForm1::AddActnExecute);
    on(CopyActn, &TForm1::CopyActnExecute);
    on(EditActn, &TForm1::EditActnExecute);
    on(DeleteActn, &TForm1::DeleteActnExecute);
    on(RefreshActn, &TForm1::RefreshActnExecute);
    on(FilterActn, &TForm1::FilterActnExecute);
    on(ResetShowActn, &TForm1::ResetShowActnExecute);
    on(OptimizeActn, &TForm1::OptimizeActnExecute);
    // Uses triggered, which comes from the user, and not toggled, which the setChecked() in
    // UpdateActions() would also fire.
    connect(ShowMainToolsActn, &QAction::triggered, this, [this](bool checked) { MainTool->setVisible(checked); });
    connect(SetTestActn, &QAction::triggered, this, [this] {
        Guarded([&] {
            const int row = CurrentRow();
            if (row >= 0)
                dialogs_->LoadFor(model_.Row(row).Key, sectionType_ == TSectionType::Users);
        });
    });
    // The table covers the whole list rather than the selection; a progress window is asked for
    // when there are more than kProgressRows rows.
    connect(PrintResultsActn, &QAction::triggered, this,
            [this] { Guarded([&] { dialogs_->MakeResultsTable(model_.rowCount() > kProgressRows); }); });
    connect(PrintReportsActn, &QAction::triggered, this, [this] {
        Guarded([&] {
            const int row = CurrentRow();
            if (row >= 0)
                dialogs_->MakeProtocol(model_.Row(row).Key);
        });
    });
    connect(DocSpravActn, &QAction::triggered, this, [this] { Guarded([&] { dialogs_->Documents(); }); });
    connect(OptionsActn, &QAction::triggered, this, [this] { Guarded([&] { dialogs_->Options(); }); });
    connect(AboutActn, &QAction::triggered, this, [this] { Guarded([&] { dialogs_->About(); }); });
    on(HelpActn, &TForm1::HelpActnExecute);
    connect(AppUrlActn, &QAction::triggered, this, [this] { OpenUrl(QUrl(kProductPage)); });
    connect(MailSupprotActn, &QAction::triggered, this, [this] { OpenUrl(QUrl(kSupportMail)); });
}

// Needs the actions from MakeActions(). The menus, the toolbar and the popups share the same
// QAction objects, so one change of state in UpdateActions() shows in all of them.
void TForm1::MakeBars()
{
    const TActionItem separator{nullptr, "-"};
    TActionItem sortMenu{nullptr, "Упорядочить по"};
    for (QAction* sort : SortFldActn)
        sortMenu.Items.push_back({sort});
    const TActionItems menu{
        {nullptr, "Файл", false, {{ExitActn}}},
        {nullptr, "Правка", false, {{FindActn}, {AddActn}, {CopyActn}, {EditActn}, {DeleteActn}}},
        {nullptr, "Вид", false,
         {{RefreshActn}, separator, sortMenu, separator, {ShowMainToolsActn}, separator, {ResetShowActn}}},
        {nullptr, "Дополнительно", false, {{FilterActn}, {SetTestActn}, {PrintResultsActn}, {PrintReportsActn}}},
        {nullptr, "Сервис", false,
         {{nullptr, "Справочники", false, {{DocSpravActn}}}, {OptimizeActn}, {OptionsActn}}},
        {nullptr, "Справка", false,
         {{HelpActn}, separator, {AppUrlActn}, {MailSupprotActn}, separator, {AboutActn}}},
    };
    QMenuBar* bar = desktop::ConvertMenuBar(menu, *this);
    bar->setObjectName("MainMnu");
    // The menu is found again by its caption, which must match the entry above. Without a match
    // UpdateActions() leaves its visibility alone.
    for (QAction* entry : bar->actions())
        if (entry->text() == "Дополнительно")
            ExtraMenu = entry;

    const TActionItems tools{
        {RefreshActn, {}, true}, separator, {FindActn}, separator, {AddActn}, {CopyActn}, {EditActn}, {DeleteActn},
        separator, {FilterActn}, separator, {SetTestActn, {}, true}, {PrintResultsActn, {}, true},
        {PrintReportsActn, {}, true},
    };
    MainTool = desktop::ConvertToolBar(tools, *this, "MainTool");
    MainTool->setWindowTitle("Главная");
    MainTool->setIconSize(QSize(20, 20));

    ListPopup = desktop::ConvertPopupMenu(
        {{RefreshActn}, separator, {AddActn}, {CopyActn}, {EditActn}, {DeleteActn}, separator, {SetTestActn},
         {PrintResultsActn}, {PrintReportsActn}},
        *this);
    ListPopup->setObjectName("ListPopup");
    BarsPopup = desktop::ConvertPopupMenu({{ShowMainToolsActn}, separator, {ResetShowActn}}, *this);
    BarsPopup->setObjectName("BarsPopup");
    // A right click on either bar opens the same popup, placed at the pointer by that widget's own
    // coordinates.
    for (QWidget* widget : {static_cast<QWidget*>(bar), static_cast<QWidget*>(MainTool)}) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this,
                [this, widget](const QPoint& at) { BarsPopup->popup(widget->mapToGlobal(at)); });
    }
    // Keeps QMainWindow from offering its built-in list of toolbars.
    setContextMenuPolicy(Qt::NoContextMenu);
}

// The node texts serve as keys: ShowSection() finds the section of a childless node by its text,
// and SelectNode() searches by it. A changed caption must therefore change in SectionByNodeText()
// too.
void TForm1::MakeTree()
{
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const std::vector<QIcon> icons = ListImages();
    auto node = [&](QTreeWidgetItem* parent, const QString& text, int image) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
        item->setText(0, text);
        item->setIcon(0, icons[static_cast<std::size_t>(image)]);
        // The image number is kept with the node because ShowSection() gives it to the row that
        // lists this node inside its folder.
        item->setData(0, Qt::UserRole, image);
        return item;
    };
    QTreeWidgetItem* root = node(nullptr, "Администрирование", images::kFolder);
    QTreeWidgetItem* people = node(root, "Пользователи и группы", images::kFolder);
    node(people, "Пользователи", images::kUser);
    node(people, "Группы", images::kGroup);
    QTreeWidgetItem* testing = node(root, "Тестирование", images::kFolder);
    node(testing, "Тесты", images::kTest);
    node(testing, "Результаты", images::kResult);
    node(root, "Профили оценок", images::kMarkProfile);
    node(root, "Профили отображения", images::kViewProfile);
    TreeView1->expandAll();
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
        // Until FormShow() has connected, a change of node must not query the database.
        if (treeAttached_)
            Guarded([&] { TreeView1Change(); });
    });
}

void TForm1::MakeList()
{
    ListView1 = new QTreeView(this);
    ListView1->setObjectName("ListView1");
    ListView1->setModel(&model_);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    // Several rows can be selected for deletion, while copying and editing act on the current row.
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view's own sorting stays off; header clicks go to SortByColumn(), which also records the
    // choice in the section's settings.
    ListView1->setSortingEnabled(false);
    QHeaderView* header = ListView1->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // ShowSection() picks the stretching columns itself, and a last column stretched by Qt would
    // override its width.
    header->setStretchLastSection(false);
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) { Guarded([&] { SortByColumn(column); }); });
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ListPopup->popup(ListView1->viewport()->mapToGlobal(at)); });
    // Key presses arrive at the list and mouse events at its viewport, so eventFilter() has to
    // watch both.
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
}

// Without a dialogs object each dialog counts as missing, so callers need no null test of their
// own.
bool TForm1::Has(IConsoleDialogs::TDialog dialog) const { return dialogs_ != nullptr && dialogs_->Provides(dialog); }

// The frame for commands: exceptions derived from std::exception end here as a message box and do
// not escape into Qt's event loop. The actions are recomputed on success and on failure alike.
void TForm1::Guarded(const std::function<void()>& command)
{
    auto show = [this](const std::exception& error) {
        TDialogs::Instance().Message(this, windowTitle(), QString::fromStdString(UserText(error)), QMessageBox::Ok,
                                     QMessageBox::Critical);
    };
    try {
        command();
    } catch (const ERecordGone& gone) {
        // The list showed a record that is no longer there: it is shown as the database has it now.
        show(gone);
        // The refresh is called directly and has its own handler, so a second failure is shown
        // once and does not start another refresh.
        try {
            RefreshActnExecute();
        } catch (const std::exception& error) {
            show(error);
        }
    } catch (const std::exception& error) {
        show(error);
    }
    UpdateActions();
}

// The exception for a missing page reaches the user as a message, because the action runs through
// Guarded().
void TForm1::HelpActnExecute()
{
    const std::filesystem::path page = settings_.ProgramFolder / "help" / "wardenry" / "index.html";
    if (!std::filesystem::is_regular_file(page))
        throw Error("Не найден файл справки '" + page.string() + "'");
    // When urlOpener_ is set it receives the address and no help window opens; OpenUrl() follows
    // the same rule.
    if (urlOpener_)
        urlOpener_(QUrl::fromLocalFile(QString::fromStdString(page.string())));
    else
        help_->Open(page);
}

void TForm1::OpenUrl(const QUrl& url)
{
    if (urlOpener_)
        urlOpener_(url);
    else
        QDesktopServices::openUrl(url);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Show events also come when the window is restored, but the start-up work must run once. The
    // flag is set before FormShow(), which may open a message box and let further events in.
    if (shown_)
        return;
    shown_ = true;
    FormShow();
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Branches the user has collapsed are opened again whenever the window becomes active, for
    // example after a dialog closes.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        TreeView1->expandAll();
}

// Start-up on the first show: the saved placement, the connection, then the root node. If
// connecting fails, the function returns with treeAttached_ still false, so choosing a node loads
// nothing.
void TForm1::FormShow()
{
    treeAttached_ = false;
    desktop::TWindowLayout(settings_.LayoutPath()).RestoreFormPlacement(*this, "MainFrm", true);
    try {
        module_.Connect();
    } catch (const std::exception& error) {
        TDialogs::Instance().Message(this, windowTitle(), QString::fromStdString(UserText(error)), QMessageBox::Ok,
                                     QMessageBox::Critical);
        return;
    }
    connected_ = true;
    setWindowTitle(QString::fromStdString(desktop::BuildAboutInfo("Wardenry").InternalName));
    treeAttached_ = true;
    // This fires the tree's signal only if the root was not current already, so the refresh after
    // it makes sure that the section is loaded either way.
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    RefreshActn->trigger();
}

// Goes the same way as a click, through the tree's change signal. An unknown text leaves the
// current node as it is.
void TForm1::SelectNode(const QString& text)
{
    const QList<QTreeWidgetItem*> found = TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (!found.isEmpty())
        TreeView1->setCurrentItem(found.front());
}

void TForm1::TreeView1Change() { ShowSection(TreeView1->currentItem()); }

// Shows a node: a childless one as the section its text names, one with children as a list of
// those children. The old section is cleared before anything is loaded, so a failed query leaves
// an empty list and not rows under the wrong section.
void TForm1::ShowSection(QTreeWidgetItem* node)
{
    if (Has(TDialog::Search))
        dialogs_->HideSearch();
    const desktop::TWaitCursor wait;
    // Must come before the reset, while the header still has the old section's columns and
    // gridName_ still names them.
    SaveColumns();
    model_.Reset({}, {});
    sectionType_ = TSectionType::Folder;
    sortSettings_ = nullptr;
    gridName_ = nullptr;
    if (node == nullptr)
        return;

    std::vector<TListRow> rows;
    if (node->childCount() == 0) {
        const std::optional<TSectionType> type = SectionByNodeText(node->text(0));
        // A childless node whose text names no section leaves the list empty, in the folder state
        // set above.
        if (!type)
            return;
        const TSectionInfo& info = SectionInfo(*type);
        sectionType_ = *type;
        sortSettings_ = SectionSort(settings_, *type);
        gridName_ = info.GridName;
        // Comes before the rows are read, because the answer may turn on a filter that decides
        // which results are loaded.
        if (sectionType_ == TSectionType::Results)
            ShowResults();
        rows = SectionRows(sectionType_, module_, settings_);
        model_.Reset(info.Columns, std::move(rows));
    } else {
        gridName_ = SectionInfo(TSectionType::Folder).GridName;
        // The rows keep the order of the child nodes, and ListDoubleClick() counts on that to open
        // the right one.
        for (int child = 0; child < node->childCount(); ++child) {
            TListRow row = ProfileListRow(node->child(child)->text(0).toStdString(),
                                          node->child(child)->data(0, Qt::UserRole).toInt());
            rows.push_back(std::move(row));
        }
        model_.Reset(SectionInfo(TSectionType::Folder).Columns, std::move(rows));
    }

    QHeaderView* header = ListView1->header();
    const std::vector<TListColumn>& columns = model_.Columns();
    for (std::size_t column = 0; column < columns.size(); ++column) {
        const int at = static_cast<int>(column);
        // Stretching columns share the free width, so a set width is given only to the others.
        header->setSectionResizeMode(at, columns[column].AutoSize ? QHeaderView::Stretch : QHeaderView::Interactive);
        if (!columns[column].AutoSize)
            header->resizeSection(at, columns[column].Width);
    }
    // The order decides which width wins: the default, then the widening for long texts, then the
    // widths saved for this section.
    WidenFixedColumns();
    RestoreColumns();
    // Removes the arrow of the previous section, as SortList() sets none when the section has no
    // sorting.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    SortList();
    // Comes after the sorting, which clears the selection, so the row selected is the top one as
    // displayed.
    if (model_.rowCount() > 0)
        SelectRow(0);
}

// Offers a filter before a long list is loaded. ShouldOfferFilter() decides from the number of
// results, the present filter and the user's earlier wish not to be asked.
void TForm1::ShowResults()
{
    if (!Has(TDialog::FilterOffer))
        return;
    // A reference, so the changes below go straight into the settings that SectionRows() is given
    // next.
    TRFilter& filter = settings_.ResultFilter;
    if (!ShouldOfferFilter(GetResultCount(module_), filter, settings_.ShowFilterMessage))
        return;
    const IConsoleDialogs::TFilterOfferAnswer answer =
        dialogs_->OfferFilter(windowTitle().toStdString(), kFilterOfferText);
    if (answer.Yes) {
        // The recent filter is turned on before the editor opens and is what the editor shows.
        // Cancelling the editor keeps it, since EditFilter() stores only on OK.
        TurnOnRecentFilter(filter);
        if (Has(TDialog::Filter))
            dialogs_->EditFilter(filter);
    }
    // Kept for either answer: a ticked box with No also stops the question for later visits.
    settings_.ShowFilterMessage = !answer.DontShowAgain;
}

void TForm1::SaveColumns()
{
    // The model has no columns while a section is being loaded or after its query failed; saving
    // then would store widths of an empty header under that section's name.
    if (gridName_ != nullptr && model_.columnCount() > 0)
        desktop::TWindowLayout(settings_.LayoutPath()).SaveColumnWidths(*ListView1->header(), gridName_);
}

void TForm1::RestoreColumns()
{
    if (gridName_ != nullptr)
        desktop::TWindowLayout(settings_.LayoutPath()).RestoreColumnWidths(*ListView1->header(), gridName_);
}

// The set widths suit short texts in a small font; a longer text (the appointment "Индивидуально")
// widens its column rather than being cut.
void TForm1::WidenFixedColumns()
{
    QHeaderView* header = ListView1->header();
    const std::vector<TListColumn>& columns = model_.Columns();
    for (std::size_t column = 0; column < columns.size(); ++column) {
        const int at = static_cast<int>(column);
        // Widens but never narrows: a column set to 60 with a text needing 95 becomes 95, and one
        // needing 40 stays at 60. The cast is needed because QTreeView makes sizeHintForColumn()
        // protected, while the base class has it public.
        if (!columns[column].AutoSize)
            header->resizeSection(
                at, std::max(header->sectionSize(at), static_cast<QAbstractItemView*>(ListView1)->sizeHintForColumn(at)));
    }
}

// Sorts by the stored column; a negative column means unsorted. The selection is cleared
// afterwards while the current index stays, so callers select a row again themselves.
void TForm1::SortList()
{
    if (sortSettings_ == nullptr || sortSettings_->Column < 0)
        return;
    const Qt::SortOrder order = sortSettings_->Ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    ListView1->header()->setSortIndicator(sortSettings_->Column, order);
    model_.sort(sortSettings_->Column, order);
    ListView1->selectionModel()->clearSelection();
}

void TForm1::SortByColumn(int column)
{
    if (sortSettings_ == nullptr)
        return;
    // The comparison needs the old column, so it comes before SetColumn(). With column 2
    // ascending, a click on 2 turns it descending, and a click on 0 then starts ascending.
    sortSettings_->Ascending = column == sortSettings_->Column ? !sortSettings_->Ascending : true;
    sortSettings_->SetColumn(column);
    // A persistent index follows its record to the new position, so the focus stays on the record
    // rather than on the row number.
    const QPersistentModelIndex focused = ListView1->selectionModel()->currentIndex();
    SortList();
    if (focused.isValid())
        SelectRow(focused.row());
}

// Makes the row both current and the sole selected one, dropping any earlier multiple selection.
void TForm1::SelectRow(int row)
{
    const QModelIndex index = model_.index(row, 0);
    ListView1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    ListView1->scrollTo(index);
}

// The current row may be one that is not selected, as clearSelection() does not reset it; -1 means
// there is none.
int TForm1::CurrentRow() const
{
    const QModelIndex current = ListView1->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QList<int> TForm1::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : ListView1->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Qt gives the rows in no promised order, and DeleteRows() needs them ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Gives Enter and the double click their meaning in the list; both are consumed here, so the view
// does not act on them as well.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (EditActn->isEnabled())
                EditActn->trigger();
            // Enter is swallowed even when editing is disabled.
            return true;
        }
    }
    if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex at = ListView1->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // A double click below the last row is passed on as -1.
        ListDoubleClick(at.isValid() ? at.row() : -1);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// In a folder it opens the child node at that row; -1 from the empty area is clamped to 0 and
// opens the first child. In a section it edits when something is selected and otherwise adds a
// record.
void TForm1::ListDoubleClick(int row)
{
    if (sectionType_ == TSectionType::Folder) {
        QTreeWidgetItem* node = TreeView1->currentItem();
        if (node != nullptr && node->childCount() > 0)
            TreeView1->setCurrentItem(node->child(std::clamp(row, 0, node->childCount() - 1)));
        return;
    }
    QAction* action = SelectedRows().isEmpty() ? AddActn : EditActn;
    if (action->isEnabled())
        action->trigger();
}

// Key -1 together with an empty name is what OpenRecord() takes as a new record.
void TForm1::AddActnExecute() { OpenRecord(-1, QString(), false); }

void TForm1::CopyActnExecute()
{
    const int row = CurrentRow();
    // Both the key and the caption are passed on, because a profile is identified by its file name
    // and the other records by their key.
    if (row >= 0)
        OpenRecord(model_.Row(row).Key, model_.Row(row).Caption(), true);
}

void TForm1::EditActnExecute()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    // The result dialog reports no saved record, so the row in the list stays as it was.
    if (sectionType_ == TSectionType::Results) {
        dialogs_->LoadResult(model_.Row(row).Key);
        return;
    }
    const TListRow& focused = model_.Row(row);
    OpenRecord(focused.Key, focused.Caption(), false);
}

// Opens the record dialog of the section and shows what it saved. `row` stays empty after Cancel,
// and then the list is not touched.
void TForm1::OpenRecord(int key, const QString& fileName, bool copy)
{
    // The key alone is not enough, as profiles are told apart by file name; a named profile is not
    // new even if its key is -1.
    const bool isNew = key == -1 && fileName.isEmpty();
    std::optional<TListRow> row;
    auto profile = [&](IConsoleDialogs::TProfileKind kind, int image) {
        if (const std::optional<std::string> saved = dialogs_->LoadProfile(kind, fileName.toStdString(), copy))
            row = ProfileListRow(*saved, image);
    };
    auto record = [&](std::optional<int> saved) {
        if (saved)
            row = RecordRow(sectionType_, module_, *saved);
    };
    switch (sectionType_) {
    case TSectionType::Users: record(dialogs_->LoadUser(key, copy)); break;
    case TSectionType::Groups: record(dialogs_->LoadGroup(key, copy)); break;
    case TSectionType::Tests: record(dialogs_->LoadTest(key, copy)); break;
    case TSectionType::MarkProfiles: profile(IConsoleDialogs::TProfileKind::Mark, images::kMarkProfile); break;
    case TSectionType::ViewProfiles: profile(IConsoleDialogs::TProfileKind::View, images::kViewProfile); break;
    default: return;
    }
    if (!row)
        return;
    // A copy leaves its source row in place and is added like a new record; an edited record
    // replaces the current row.
    if (isNew || copy)
        ShowSavedRecord(-1, std::move(*row));
    else
        ShowSavedRecord(CurrentRow(), std::move(*row));
}

// A negative `at` appends the row, any other value replaces that row. The list is sorted again,
// because the new values may belong elsewhere.
void TForm1::ShowSavedRecord(int at, TListRow row)
{
    if (at < 0)
        at = model_.Append(std::move(row));
    else
        model_.Replace(at, std::move(row));
    WidenFixedColumns();
    // Taken once the row is in the model and before sorting, so it can tell where the record ended
    // up.
    const QPersistentModelIndex saved(model_.index(at, 0));
    SortList();
    SelectRow(saved.row());
}

void TForm1::DeleteActnExecute()
{
    if (TDialogs::Instance().Message(this, windowTitle(), "Удалить выделенные записи?",
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
        return;
    DeleteRows();
}

// Deletes the selected records one by one, each from the database or profile folder first and then
// from the list. If one fails, those before it stay deleted, it and the rest remain listed, and
// the exception goes on to Guarded().
void TForm1::DeleteRows()
{
    const QList<int> selected = SelectedRows();
    int removed = 0, last = -1;
    // Whatever the walk reached, the selection moves to the row now where the last deletion was.
    auto reselect = [&] {
        ListView1->selectionModel()->clearSelection();
        // When the end of the list was deleted the position is pulled back. Deleting rows 2, 4 and
        // 5 of six leaves three rows with `last` at 3, so row 2 is selected.
        if (last >= 0 && model_.rowCount() > 0)
            SelectRow(std::min(last, model_.rowCount() - 1));
    };
    try {
        for (const int original : selected) {
            // Each removal moves the later rows up by one: selected rows 2, 4 and 5 are removed at
            // 2, 3 and 3. This holds because SelectedRows() is ascending.
            const int at = original - removed;
            const TListRow& row = model_.Row(at);
            const std::string name = row.Caption().toStdString();
            switch (sectionType_) {
            case TSectionType::Users: module_.DeleteUser(row.Key); break;
            case TSectionType::Groups: module_.DeleteGroup(row.Key); break;
            case TSectionType::Tests: module_.DeleteTest(row.Key); break;
            case TSectionType::Results: module_.DeleteResult(row.Key); break;
            case TSectionType::MarkProfiles: module_.ProfileFolders().DeleteMarkProfile(name); break;
            case TSectionType::ViewProfiles: module_.ProfileFolders().DeleteViewProfile(name); break;
            case TSectionType::Folder: return;
            }
            // Reached only when the deletion above did not throw, so a record that could not be
            // deleted keeps its row.
            model_.Remove(at);
            ++removed;
            last = at;
        }
    } catch (...) {
        reselect();
        throw;
    }
    reselect();
}

void TForm1::RefreshActnExecute()
{
    // Read before ShowSection(), whose reset drops the current index. It is a position and not a
    // record, so another record may be there after the reload.
    const int remembered = CurrentRow();
    ShowSection(TreeView1->currentItem());
    ListView1->selectionModel()->clearSelection();
    // If the list has become too short for the old position, or there was none, the first row is
    // selected.
    if (model_.rowCount() > 0)
        SelectRow(remembered >= 0 && remembered < model_.rowCount() ? remembered : 0);
}

void TForm1::FilterActnExecute()
{
    // The filter affects results alone, so another section is not reloaded.
    if (dialogs_->EditFilter(settings_.ResultFilter) && sectionType_ == TSectionType::Results)
        RefreshActnExecute();
}

void TForm1::ResetShowActnExecute()
{
    if (TDialogs::Instance().Message(this, windowTitle(), "Вернуться к первоначальным настройкам вида?",
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
        return;
    // Taking the toolbar out and adding it again returns it to the top area wherever it was
    // dragged. removeToolBar() also hides it, which is why show() follows.
    removeToolBar(MainTool);
    addToolBar(Qt::TopToolBarArea, MainTool);
    MainTool->show();
}

void TForm1::OptimizeActnExecute()
{
    if (TDialogs::Instance().Message(this, "Подтверждение", "Эта операция требует остановки сервера\r\nНачать оптимизацию?",
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) == QMessageBox::Yes)
        dialogs_->Optimize();
}

// Brings actions, menus and status bar in line with the section, the selection and the available
// dialogs. It can safely be called repeatedly, as it only derives these from the present state.
void TForm1::UpdateActions()
{
    // Signals may arrive while the constructor is still building the window; nothing is updated
    // until both parts exist.
    if (MainTool == nullptr || StatusPanel0 == nullptr)
        return;
    const int rows = model_.rowCount();
    const int columns = model_.columnCount();
    const TActionStates states = ActionStates(sectionType_, columns, rows, static_cast<int>(SelectedRows().size()));
    const bool sectionDialog = Has(SectionDialog(sectionType_));
    AddActn->setEnabled(states.Add && sectionDialog);
    CopyActn->setEnabled(states.Copy && sectionDialog);
    EditActn->setEnabled(states.Edit && sectionDialog);
    DeleteActn->setEnabled(states.Delete);
    FindActn->setEnabled(states.Find && Has(TDialog::Search));
    // Visibility follows the section, while enabling also depends on whether the dialog is
    // provided.
    FilterActn->setVisible(states.FilterVisible);
    FilterActn->setEnabled(Has(TDialog::Filter));
    PrintResultsActn->setVisible(states.PrintResultsVisible);
    PrintResultsActn->setEnabled(Has(TDialog::ResultsTable));
    PrintReportsActn->setVisible(states.PrintReportsVisible);
    PrintReportsActn->setEnabled(states.PrintReportsEnabled && Has(TDialog::Protocol));
    SetTestActn->setVisible(states.SetTestVisible);
    SetTestActn->setEnabled(states.SetTestEnabled && Has(TDialog::AppointedTests));
    if (ExtraMenu != nullptr)
        ExtraMenu->setVisible(states.ExtraMenuVisible);
    DocSpravActn->setEnabled(Has(TDialog::Documents));
    OptimizeActn->setEnabled(Has(TDialog::Optimize));
    OptionsActn->setEnabled(Has(TDialog::Options));
    AboutActn->setEnabled(Has(TDialog::About));

    for (std::size_t tag = 0; tag < SortFldActn.size(); ++tag) {
        QAction* sort = SortFldActn[tag];
        // Sections without sort settings show no sort entries. With SortEntries at 3, tags 0 to 2
        // are shown and tag 3 is hidden. The number must not exceed the column count, as the
        // caption is read from the column with that tag.
        const bool visible = sortSettings_ != nullptr && static_cast<int>(tag) < states.SortEntries;
        sort->setVisible(visible);
        // `visible` is tested first because sortSettings_ may be null when it is false.
        sort->setChecked(visible && sortSettings_->Column == static_cast<int>(tag));
        if (visible)
            sort->setText(model_.Columns()[tag].Caption);
    }

    // statusRows_ remembers the count last written, so the label is not set again on each change
    // of selection.
    if (rows != statusRows_) {
        statusRows_ = rows;
        StatusPanel0->setText(RowCountText(rows));
    }
    const bool results = sectionType_ == TSectionType::Results;
    StatusPanel1->setVisible(results);
    if (results) {
        const TFilterShow show = FilterShow(settings_.ResultFilter.IsActive());
        FilterActn->setText(show.Caption);
        // If the model has no such image, the action keeps the icon it had.
        if (const QIcon* icon = model_.Image(show.Image))
            FilterActn->setIcon(*icon);
        StatusPanel1->setText(show.Panel);
    }
    // isHidden() tells whether the toolbar itself was switched off; isVisible() would also be
    // false while the whole window is not shown and would clear the check mark.
    ShowMainToolsActn->setChecked(!MainTool->isHidden());
}

}  // namespace zelmora::console
