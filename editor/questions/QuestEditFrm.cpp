/*
 * Puts one question into a window, with Qt lists, actions and a tree of answers around an editing
 * surface that holds the text. The question's state sits in logic_, so a change made in a widget
 * goes to logic_ first and the Show methods then repaint from it. Loading runs from the document
 * through logic_ to the surface as HTML, and saving reads the surface back and hands the text to
 * logic_, which writes the document. Whether there are unsaved changes is shared between logic_
 * and the surface, so both are reset together. While showing_ is set, the header lists can be
 * filled without their handlers treating that as the author's choice.
 */
#include "editor/questions/QuestEditFrm.h"

#include "desktop/Dialogs.h"
#include "desktop/WindowSize.h"
#include "desktop/toolbars/ActionTree.h"
#include "editor/checks/MyToolTip.h"
#include "editor/itemwindow/RowDragger.h"
#include "editor/settings/EditorSettings.h"
#include "editor/surface/EditingSurface.h"
#include "editor/surface/HtmlEditTools.h"
#include "editor/surface/MyCustomWB.h"
#include "model/TestDoc.h"
#include "model/Vocabulary.h"
#include "model/WorkFolder.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace zelmora::editor {

using desktop::TActionItem;
using desktop::TActionItems;
using desktop::TDialogs;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
// A string_view need not end in a zero byte, so its length is passed along.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

constexpr const char* kChangedQuestion = "Вопрос был изменен. Сохранить изменения?";
constexpr const char* kPlacement = "QuestEditFrm";
// Answer fields are recognised by this alt text: AnswerFieldHtml writes it and ShowLayoutPictures
// searches for it, so both have to use the same constant.
constexpr const char* kAnswerAlt = "###ANSW!###";

TActionItem Act(QAction* action)
{
    TActionItem item;
    item.Action = action;
    return item;
}

TActionItem Separator()
{
    TActionItem item;
    item.Caption = "-";
    return item;
}

TActionItem Submenu(const QString& caption, TActionItems items)
{
    TActionItem item;
    item.Caption = caption;
    item.Items = std::move(items);
    return item;
}

// An input box with a text cursor and a pencil mark: where the examinee types or picks an answer.
std::string DrawFieldPicture(bool dimmed)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without this fill the area outside the frame would show
    // garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QColor frame = dimmed ? QColor(0xa0, 0xa0, 0xa0) : QColor(0x1f, 0x4e, 0x9c);
    const QColor fill = dimmed ? QColor(0xee, 0xee, 0xee) : QColor(0xff, 0xff, 0xe8);
    const QColor ink = dimmed ? QColor(0xb4, 0xb4, 0xb4) : QColor(0xc0, 0x20, 0x20);
    painter.setPen(frame);
    painter.setBrush(fill);
    // With a one-pixel pen the outline reaches one pixel past the given size, so this covers
    // columns 0 to 15 and rows 3 to 13, the full width of the image.
    painter.drawRect(0, 3, 15, 10);
    painter.setPen(ink);
    painter.drawLine(3, 5, 3, 11);
    painter.drawLine(2, 5, 4, 5);
    painter.drawLine(2, 11, 4, 11);
    painter.setPen(frame);
    // Draws three dots on row 10, at columns 6, 9 and 12, to the right of the text cursor.
    for (int x = 6; x <= 12; x += 3)
        painter.drawPoint(x, 10);
    // The painter has to let go of the image before it is saved, so that all drawing has reached
    // the pixels.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + png.toBase64().toStdString();
}

}  // namespace

// Both pictures are drawn on the first call and kept for the rest of the program, so callers may
// hold references to the strings. Drawing needs Qt's image classes, hence the delay until first
// use instead of a global object.
const TAnswerFieldPictures& AnswerFieldPictures()
{
    static const TAnswerFieldPictures pictures{DrawFieldPicture(false), DrawFieldPicture(true)};
    return pictures;
}

std::string AnswerFieldHtml()
{
    // The picture can stand between quotes unescaped, because neither the data URL prefix nor
    // base64 contains a quote.
    return "<IMG SRC=\"" + AnswerFieldPictures().Normal + "\" ALT=\"" + kAnswerAlt + "\" ALIGN=\"absmiddle\">";
}

// Builds the window around an empty copy of a question: logic_ starts with Index -1 and the
// defaults from the settings. The question itself is loaded in Shown, after the index has been
// given through ItemIndex.
TQuestEditFrm::TQuestEditFrm(TTestDoc& document, IEditHost& host, TEditorSettings& settings, std::string internalName,
                             TAnswerEditing answerEditing, std::filesystem::path workFolder, QWebEngineProfile* profile)
    : TItemEditFrm(document, host, settings, std::move(internalName), TItemKind::Question, kPlacement,
                   kChangedQuestion),
      answerEditing_(std::move(answerEditing)),
      logic_(document, settings.Values.QuestionShowMode, settings.Values.AnswerOutMode)
{
    hintFonts_ = MakeHintFonts();
    toolTip_ = std::make_unique<TMyToolTip>(this);
    BuildWindow(profile, workFolder.empty() ? WorkFolder() : workFolder);
    // High enough for a text with a picture of a few lines above the list of answers.
    desktop::OpenAtSize(*this, QSize(900, 690));
    // Whether a field can be inserted depends on the text having the focus, so each focus change
    // in the application refreshes the commands. Connected after BuildWindow, when the widgets
    // that UpdateCommands touches exist.
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateCommands(); });
    UpdateCommands();
}

TQuestEditFrm::~TQuestEditFrm()
{
    // Qt would cut this connection itself no earlier than in the QObject destructor, when the
    // members of this class are already gone. A focus change during the teardown would then run
    // UpdateCommands on destroyed members.
    disconnect(qApp, nullptr, this, nullptr);
    if (tools_)
        tools_->CloseInsertSymbol();
    // The settings must not take a later view at this one's address for one that has its size.
    if (surface_)
        settings_.ForgetView(surface_->Browser());
    // Signals that still come while the members are destroyed find no list to update.
    ListView1 = nullptr;
}

// Creates the parts in the order they depend on each other: actions before the bars and menus that
// show them, Panel1 before the surface placed in it, the surface before the tools that work on it.
// The header lists are connected at the end, so filling them here does not reach logic_.
void TQuestEditFrm::BuildWindow(QWebEngineProfile* profile, const std::filesystem::path& workFolder)
{
    MakeItemCommands(false);
    NextQuestActn = MakeAction("NextQuestActn", "Следующий вопрос", {}, &TQuestEditFrm::NextQuestion);
    PrevQuestActn = MakeAction("PrevQuestActn", "Предыдущий вопрос", {}, &TQuestEditFrm::PreviousQuestion);
    AddAnswActn = MakeAction("AddAnswActn", "Добавить ответ", {}, &TQuestEditFrm::AddAnswer);
    DelAnswActn = MakeAction("DelAnswActn", "Удалить ответ", {}, &TQuestEditFrm::DeleteAnswer);
    UpAnswActn = MakeAction("UpAnswActn", "Двигать вверх", {}, &TQuestEditFrm::MoveUp);
    DownAnswActn = MakeAction("DownAnswActn", "Двигать вниз", {}, &TQuestEditFrm::MoveDown);
    InsertAnswEnterActn = MakeAction("InsertAnswEnterActn", "Добавить поле ввода", {}, &TQuestEditFrm::InsertAnswerField);
    InsertAnswEnterActn->setToolTip("Добавить поле ввода ответа");
    QPixmap fieldIcon;
    // The icon reuses the picture of the field. Everything up to and including the first comma,
    // the data URL's prefix, is cut off because fromBase64 expects the bare payload.
    fieldIcon.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(
        AnswerFieldPictures().Normal.substr(AnswerFieldPictures().Normal.find(',') + 1))));
    InsertAnswEnterActn->setIcon(QIcon(fieldIcon));
    ShowResetActn = BarReset("ShowResetActn");

    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    auto* Panel2 = new QWidget(client);
    Panel2->setObjectName("Panel2");
    auto* header = new QHBoxLayout(Panel2);
    header->setContentsMargins(6, 4, 6, 4);
    // Adds one labelled list to the header. The position of a caption is the value the handlers
    // pass on, so the caption arrays must keep their order: in the layout list position 1 is the
    // free layout, in the order list position 1 is shuffled.
    auto addList = [&](const char* name, const char* label, auto captions, int choice) {
        header->addWidget(new QLabel(label, Panel2));
        auto* box = new QComboBox(Panel2);
        box->setObjectName(name);
        for (std::string_view caption : captions)
            box->addItem(Q(caption));
        box->setCurrentIndex(choice);
        header->addWidget(box);
        header->addSpacing(10);
        return box;
    };
    ComboBox1 = addList("ComboBox1", "Тип вопроса:", KindCaptions, logic_.Kind);
    ComboBox5 = addList("ComboBox5", "Формат вопроса:", LayoutCaptions, logic_.FreeLayout ? 1 : 0);
    ComboBox2 = addList("ComboBox2", "Режим вывода ответов:", OrderCaptions, logic_.Shuffle ? 1 : 0);
    header->addStretch(1);
    column->addWidget(Panel2);

    Panel1 = new QWidget(client);
    Panel1->setObjectName("Panel1");
    Panel1->setMinimumHeight(160);

    ListView1 = new QTreeWidget(client);
    ListView1->setObjectName("ListView1");
    ListView1->setRootIsDecorated(false);
    ListView1->setFixedHeight(166);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView1->setTabOrder(ComboBox2, ListView1);
    // Two filters are needed: key presses arrive at the list itself, while mouse and tooltip
    // events arrive at its viewport. The eventFilter method tells them apart by the watched
    // object.
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
    // A dragged row takes the same path as the up and down commands, so the selection follows it
    // in the same way.
    new TRowDragger(*ListView1, [this](int from, int to) { MoveAnswer(from, to); });

    surface_ = std::make_unique<TEditingSurface>(*Panel1, profile, workFolder);
    tools_ = std::make_unique<THtmlEditTools>(*surface_, settings_, *this);
    auto tool = [this](const char* name) { return tools_->Action(name); };

    const TActionItems field = {Act(InsertAnswEnterActn)};
    editTool_ = desktop::ConvertToolBar(tools_->ToolBarItems(field), *this, "EditTool");
    editTool_->setWindowTitle("Редактирование");
    tools_->AddBoxes(*editTool_);
    // The bar is to stand in the column above the text, not in a tool bar area of the main window.
    // Both removeToolBar and setParent hide it, which is why show() has to follow.
    removeToolBar(editTool_);
    editTool_->setParent(client);
    column->addWidget(editTool_);
    editTool_->show();
    // The stretch factor gives the text all spare height; the answer list below keeps its fixed
    // 166 pixels.
    column->addWidget(Panel1, 1);

    answerTool_ = desktop::ConvertToolBar(
        {Act(AddAnswActn), Act(DelAnswActn), Separator(), Act(UpAnswActn),
         Act(DownAnswActn)},
        *this, "AnswerTool");
    answerTool_->setWindowTitle("Ответы");
    answerTool_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    removeToolBar(answerTool_);
    answerTool_->setParent(client);
    column->addWidget(answerTool_);
    answerTool_->show();
    column->addWidget(ListView1);
    setCentralWidget(client);

    mainTool_ = desktop::ConvertToolBar({Act(SaveCloseActn), Act(DelActn), Act(NextQuestActn),
                                         Act(PrevQuestActn)},
                                        *this, "MainTool");
    mainTool_->setWindowTitle("Главная");
    mainTool_->setToolButtonStyle(Qt::ToolButtonTextOnly);

    ShowMainToolActn = BarSwitch(*mainTool_, "ShowMainToolActn", "Главная");
    ShowEditToolActn = BarSwitch(*editTool_, "ShowEditToolActn", "Редактирование");
    ShowAnswerToolActn = BarSwitch(*answerTool_, "ShowAnswerToolActn", "Ответы");

    const TActionItem separator = Separator();
    desktop::ConvertMenuBar(
        {Submenu("Файл", {Act(NewActn), Act(SaveActn), Act(DelActn), Act(CloseActn)}),
         Submenu("Правка", {Act(tool("CutActn")), Act(tool("CopyActn")), Act(tool("PasteActn")), separator,
                            Act(tool("InsertImageActn")), Act(InsertAnswEnterActn), Act(tool("InsertSymbolActn"))}),
         Submenu("Вид", {Submenu("Панели инструментов",
                                 {Act(ShowMainToolActn), Act(ShowEditToolActn), Act(ShowAnswerToolActn)}),
                         Act(ShowResetActn)}),
         Submenu("Формат", tools_->FormatMenuItems()),
         Submenu("Ответы", {Act(AddAnswActn), Act(DelAnswActn), separator, Act(UpAnswActn), Act(DownAnswActn)}),
         Submenu("Переход", {Act(NextQuestActn), Act(PrevQuestActn)})},
        *this);
    menuBar()->setObjectName("MainMnu");

    textPopup_ = desktop::ConvertPopupMenu(tools_->TextPopupItems(field), *this);
    surface_->Browser().OnShowContextMenu = [this](const QPoint& at) { textPopup_->popup(at); };
    QMenu* listPopup = desktop::ConvertPopupMenu({Act(AddAnswActn), Act(DelAnswActn), separator,
                                                  Act(UpAnswActn), Act(DownAnswActn)},
                                                 *this);
    // For a scroll area the position comes in viewport coordinates, so it is mapped from the
    // viewport. Mapping from the list would put the menu too high by the height of the header.
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this, listPopup](const QPoint& at) { listPopup->popup(ListView1->viewport()->mapToGlobal(at)); });

    status_ = new QLabel(Q(logic_.StatusText()), this);
    status_->setObjectName("StatusText");
    statusBar()->setObjectName("StatusBar1");
    statusBar()->addWidget(status_, 1);
    statusBar()->setSizeGripEnabled(false);

    // The close is queued so that it runs from the event loop, after the surface's key callback
    // has returned, and not in the middle of a call coming from the surface.
    surface_->Keys.Escape = [this] { QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection); };
    surface_->Keys.New = [this] { Run(&TQuestEditFrm::NewItem); };
    surface_->Keys.Save = [this] { Run(&TQuestEditFrm::Save); };
    surface_->Keys.SaveAndClose = [this] { Run(&TQuestEditFrm::SaveAndClose); };
    // This must stay after status_ is created, because UpdateCommands writes to it and its guard
    // tests just the list and the tools.
    connect(surface_.get(), &TEditingSurface::StateChanged, this, [this] { UpdateCommands(); });

    ShowColumns();
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateCommands(); });
    // A kind can add or remove the column of right answers, so the whole list is rebuilt.
    // SelectedRow is evaluated before ShowRows clears the list, which keeps the selection. A
    // negative index means the list has no choice and is ignored.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int kind) {
        if (showing_ || kind < 0)
            return;
        logic_.SetKind(kind);
        ShowRows(SelectedRow());
    });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this](int order) {
        if (!showing_)
            logic_.SetShuffle(order == 1);
    });
    // The layout goes into logic_ first because ShowLayoutPictures reads it from there. The
    // commands follow, as a field can be inserted in the free layout alone.
    connect(ComboBox5, &QComboBox::currentIndexChanged, this, [this](int layout) {
        if (showing_)
            return;
        logic_.SetFreeLayout(layout == 1);
        Run(&TQuestEditFrm::ShowLayoutPictures);
        UpdateCommands();
    });
}

// Index -1 is a new question: nothing is loaded and the header keeps the defaults. An error is
// shown to the author and the window stays open.
void TQuestEditFrm::Shown()
{
    try {
        if (logic_.Index != -1)
            LoadQuestion();
        ShowLayoutPictures();
        surface_->Focus();
        // Comes last so that the loaded text, with its pictures already switched to the layout,
        // becomes the baseline. Taken earlier, the switch itself could count as an edit.
        ResetModified();
    } catch (const std::exception& error) {
        ShowError(error);
    }
    UpdateCommands();
}

void TQuestEditFrm::LoadQuestion()
{
    // A question that left the document under this window leaves the window as it was.
    if (!logic_.Bound())
        return;
    // Load writes each field with the normal picture whatever the layout is; ShowLayoutPictures
    // below replaces it by the dimmed one in the fixed layout. Load also fills kind, order, layout
    // and rows, so it has to precede the Show calls.
    const std::string html = logic_.Load(AnswerFieldHtml());
    ShowHeader();
    surface_->LoadItem(html);
    ShowLayoutPictures();
    ShowRows(logic_.Rows.empty() ? -1 : 0);
}

// Copies kind, order and layout from logic_ to the lists. Without showing_, each setCurrentIndex
// that changes a list would run its handler and pass the value back as a change by the author.
void TQuestEditFrm::ShowHeader()
{
    showing_ = true;
    ComboBox1->setCurrentIndex(logic_.Kind);
    ComboBox2->setCurrentIndex(logic_.Shuffle ? 1 : 0);
    ComboBox5->setCurrentIndex(logic_.FreeLayout ? 1 : 0);
    showing_ = false;
}

void TQuestEditFrm::ShowColumns()
{
    const bool right = logic_.RightColumn();
    ListView1->setColumnCount(right ? 3 : 2);
    if (right)
        ListView1->setHeaderLabels({"Описание", "К-во баллов", "Правильный ответ"});
    else
        ListView1->setHeaderLabels({"Описание", "К-во баллов"});
    // Before the list is first laid out its viewport has no width yet.
    const int width = std::max(ListView1->viewport()->width(), 720);
    ListView1->setColumnWidth(1, 100);
    if (right)
        ListView1->setColumnWidth(2, 300);
    // The description takes what the fixed columns leave: at a width of 900 that is 900 - 100 -
    // 300 = 500 with the right answer shown and 800 without it.
    ListView1->setColumnWidth(0, std::max(120, width - 100 - (right ? 300 : 0)));
}

// Rebuilds the list from logic_.Rows, so the position of an item equals its index in Rows, which
// SelectedRow and the commands rely on. A `select` outside the list, such as -1, leaves no row
// selected.
void TQuestEditFrm::ShowRows(int select)
{
    ShowColumns();
    ListView1->clear();
    for (int row = 0; row < static_cast<int>(logic_.Rows.size()); ++row) {
        QStringList cells;
        for (const std::string& cell : logic_.Cells(row))
            cells << Q(cell);
        ListView1->addTopLevelItem(new QTreeWidgetItem(cells));
    }
    if (select >= 0 && select < ListView1->topLevelItemCount()) {
        ListView1->setCurrentItem(ListView1->topLevelItem(select));
        ListView1->scrollToItem(ListView1->topLevelItem(select));
    }
    // Needed even when no row was selected above, since the number of rows, the status text and
    // the row commands may have changed without a selection signal.
    UpdateCommands();
}

// Runs a script in the page that goes through the images, picks the answer fields by their alt
// text and gives them the picture of the current layout. ScriptString turns the values into script
// literals.
void TQuestEditFrm::ShowLayoutPictures()
{
    const std::string& source = logic_.FreeLayout ? AnswerFieldPictures().Normal : AnswerFieldPictures().Dimmed;
    // Only pictures showing the other source change, so the text stays unchanged when nothing is to do.
    surface_->Call("(() => { for (const img of document.body.querySelectorAll('img')) if (img.getAttribute('alt') === " +
                   ScriptString(kAnswerAlt) + " && img.getAttribute('src') !== " + ScriptString(Q(source)) +
                   ") img.setAttribute('src', " + ScriptString(Q(source)) + "); })()");
}

// Makes the present state the unchanged one. Both halves have to be reset, since IsModified
// reports a change if either of them does.
void TQuestEditFrm::ResetModified()
{
    logic_.Modified = false;
    surface_->TakeBaseline();
}

// The flag in logic_ covers answers, kind, order and layout; the surface covers the text.
bool TQuestEditFrm::IsModified() const { return logic_.Modified || surface_->IsModified(); }

// The list allows a single selected row, so the first entry is the row. The -1 for no selection is
// refused by CanDelete, CanUp and CanDown and means a new answer to EditAnswer.
int TQuestEditFrm::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    return selected.isEmpty() ? -1 : ListView1->indexOfTopLevelItem(selected.front());
}

// A web view hands the keyboard focus to a widget inside it, so a descendant of the view counts as
// the text too.
bool TQuestEditFrm::TextFocused() const
{
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* view = &surface_->Browser();
    return focus && (focus == view || view->isAncestorOf(focus));
}

void TQuestEditFrm::UpdateCommands()
{
    // Signals can arrive while the window is being built or, once the destructor has cleared
    // ListView1, while it is being torn down.
    if (!ListView1 || !tools_)
        return;
    const QString caption = Q(logic_.Caption());
    if (windowTitle() != caption)
        setWindowTitle(caption);
    const QString status = Q(logic_.StatusText());
    if (status_->text() != status)
        status_->setText(status);
    NextQuestActn->setEnabled(logic_.CanNext());
    PrevQuestActn->setEnabled(logic_.CanPrevious());
    const int row = SelectedRow();
    DelAnswActn->setEnabled(TQuestEdit::CanDelete(row));
    UpAnswActn->setEnabled(TQuestEdit::CanUp(row));
    DownAnswActn->setEnabled(TQuestEdit::CanDown(row, ListView1->topLevelItemCount()));
    InsertAnswEnterActn->setEnabled(logic_.CanInsertField(TextFocused()));
}

void TQuestEditFrm::Save()
{
    // Read once, so the fields the author is asked about are those of the very text that is saved.
    const TSXContentList text = surface_->ReadBack();
    // With no surplus fields the condition ends before the dialog. Any reply but Yes throws, which
    // leaves the document untouched and the changes still marked as unsaved.
    if (const int fields = logic_.FieldsWithoutAnswers(text);
        fields > 0 && TDialogs::Instance().Message(this, QString::fromStdString(internalName_),
                                                   Q(TQuestEdit::FieldsWithoutAnswersQuestion(fields)),
                                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
                                                   // Enter keeps the fields; removing them takes a choice.
                                                   QMessageBox::No) != QMessageBox::Yes)
        throw ESaveDeclined();
    logic_.Save(text);
    // Must follow the save, because a new question receives its index there: added to a document
    // of 5 questions, Index goes from -1 to 5. If the save throws, neither this notice nor the
    // reset below happens.
    host_.ItemChanged(TItemKind::Question, logic_.Index, true);
    ResetModified();
    UpdateCommands();
}

// Returning true keeps an event from the list's own handling. Events not dealt with here go on to
// the base class.
bool TQuestEditFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Without a selected row this passes -1, so Enter opens the dialog for a new answer.
            EditAnswer(SelectedRow());
            return true;
        }
        // The key is consumed even when the command is disabled, so the list does not act on it
        // either.
        if (key == Qt::Key_Delete) {
            if (DelAnswActn->isEnabled())
                Run(&TQuestEditFrm::DeleteAnswer);
            return true;
        }
    }
    if (watched == ListView1->viewport()) {
        switch (event->type()) {
        case QEvent::ToolTip: {
            const auto* help = static_cast<QHelpEvent*>(event);
            ShowCellTip(help->pos(), help->globalPos());
            // The list's own item tooltips stay off.
            return true;
        }
        case QEvent::MouseButtonDblClick:
            EditAnswer(SelectedRow());
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TQuestEditFrm::ShowCellTip(const QPoint& pos, const QPoint& globalPos)
{
    QTreeWidgetItem* item = ListView1->itemAt(pos);
    if (!item || toolTip_->Shown())
        return;
    // To the right of the last column columnAt gives -1, which is taken as column 0, the
    // description.
    const int column = std::max(0, ListView1->columnAt(pos.x()));
    const QString cell = item->text(column);
    // The tooltip object is reused, so the lines of the previous cell have to go first. If
    // CellHint adds none for this cell, no tip appears.
    toolTip_->Lines.Clear();
    THintLines lines;
    CellHint(lines, cell.toStdString(), QFontMetrics(ListView1->font()).horizontalAdvance(cell),
             ListView1->header()->sectionSize(column));
    AddHintLines(*toolTip_, lines, hintFonts_);
    if (toolTip_->Lines.Count() > 0)
        toolTip_->ShowAt(globalPos.x(), globalPos.y() + 26, 200);
}

void TQuestEditFrm::CloseHelpers() { tools_->CloseInsertSymbol(); }

// Null until BuildWindow has made the surface.
ITextSizeView* TQuestEditFrm::TextSizeView() { return surface_ ? &surface_->Browser() : nullptr; }

void TQuestEditFrm::NextQuestion() { MoveBy(1); }

void TQuestEditFrm::PreviousQuestion() { MoveBy(-1); }

// Moves this window to a neighbouring question, for example from index 3 to 4 with step 1. If
// another window already edits that question, its state, unsaved changes included, is taken over
// and that window is closed, so the question is not edited in two places. When MayLeaveItem
// refuses, Index stays as it was.
void TQuestEditFrm::MoveBy(int step)
{
    surface_->Call("getSelection().removeAllRanges()");
    if (!MayLeaveItem())
        return;
    auto* other = OtherEditor<TQuestEditFrm>(logic_.Index + step);
    logic_.Index += step;
    if (other) {
        // Flag and text are read before CloseEditor, after which `other` must not be used any
        // more.
        const bool changed = other->IsModified();
        // The other window's body content, not the body element itself.
        const std::string text = other->surface_->Call("document.body.innerHTML").toString().toStdString();
        logic_.TakeOver(other->logic_);
        other->CloseEditor();
        ShowHeader();
        surface_->LoadItem(text);
        // TakeOver leaves the layout as it is in this window, so the fields in the text taken over
        // may still show the picture of the other window's layout.
        ShowLayoutPictures();
        ShowRows(logic_.Rows.empty() ? -1 : 0);
        ResetModified();
        // ResetModified has just made the text taken over the baseline, so a comparison would find
        // no difference. The change state is put back afterwards, in logic_ and in the surface;
        // the other way round it would be wiped.
        logic_.Modified = changed;
        if (changed)
            surface_->SetChanged();
    } else {
        LoadQuestion();
        ResetModified();
    }
    UpdateCommands();
}

void TQuestEditFrm::AddAnswer() { EditAnswer(-1); }

// Hands a copy of the row to the dialog callback, so a cancelled dialog, which returns no answer,
// leaves the row alone. A row outside the list is treated like -1, a new answer.
void TQuestEditFrm::EditAnswer(int row)
{
    if (!answerEditing_)
        return;
    std::optional<TAnswerItem> current;
    if (row >= 0 && row < static_cast<int>(logic_.Rows.size()))
        current = logic_.Rows[static_cast<std::size_t>(row)];
    else
        row = -1;
    const std::vector<std::string> boxValues = logic_.Kind == kBoxKind ? logic_.BoxValues() : std::vector<std::string>{};
    std::optional<TAnswerItem> answer = answerEditing_(*this, logic_.Kind, current, boxValues);
    if (!answer)
        return;
    // For a new answer this is the appended row, 3 when there were rows 0 to 2, so ShowRows
    // selects what was just entered.
    const int stored = logic_.StoreRow(row, std::move(*answer));
    ShowRows(stored);
    // Gives the keyboard back to the list, where Enter and Delete work on the selected answer.
    ListView1->setFocus();
}

// DeleteRow returns the row to select next, or -1 for an emptied list, and ShowRows takes either.
void TQuestEditFrm::DeleteAnswer() { ShowRows(logic_.DeleteRow(SelectedRow())); }

void TQuestEditFrm::MoveAnswer(int from, int to)
{
    logic_.MoveAnswer(from, to);
    ShowRows(to);
}

void TQuestEditFrm::MoveUp()
{
    const int row = SelectedRow();
    if (TQuestEdit::CanUp(row))
        MoveAnswer(row, row - 1);
}

// The last row stays put: with 3 rows, row 2 fails the test 2 < 2. The item count can stand for
// the number of answers because ShowRows adds one item for each.
void TQuestEditFrm::MoveDown()
{
    const int row = SelectedRow();
    if (TQuestEdit::CanDown(row, ListView1->topLevelItemCount()))
        MoveAnswer(row, row + 1);
}

void TQuestEditFrm::InsertAnswerField()
{
    if (!logic_.FreeLayout)
        return;
    // A selected picture or field is replaced by the new field.
    surface_->ExecCommand("insertHTML", AnswerFieldHtml());
}

std::function<std::unique_ptr<IEditFrom>(TItemKind, IEditHost&)> MakeQuestionEditorFactory(
    TTestDoc& document, TEditorSettings& settings, std::string internalName, TAnswerEditing answerEditing,
    std::filesystem::path workFolder)
{
    // The document and the settings are captured by reference and must outlive the returned
    // function and its windows. The name, the callback and the folder are copied into it, so it
    // can be called repeatedly. The profile is left at its null default.
    return [&document, &settings, internalName, answerEditing, workFolder](
               TItemKind kind, IEditHost& host) -> std::unique_ptr<IEditFrom> {
        if (kind != TItemKind::Question)
            return nullptr;
        return std::make_unique<TQuestEditFrm>(document, host, settings, internalName, answerEditing, workFolder);
    };
}

}  // namespace zelmora::editor
