/*
 * Shows one message in a window: its kind, targets and results in fields, and its text in an
 * embedded browser surface. The window decides little itself: handlers pass input to logic_, then
 * ShowFields and UpdateCommands redraw from it. Unsaved state has two halves, the Changed flag for
 * the fields and the surface's baseline for the text, and loading or saving has to settle both.
 * The previous and next commands reuse the same window for another message and take over the
 * content of a window already open on it.
 */
#include "editor/messages/MsgEditFrm.h"

#include "desktop/toolbars/ActionTree.h"
#include "editor/pickers/SelectQuestDlg.h"
#include "editor/settings/EditorSettings.h"
#include "editor/surface/EditingSurface.h"
#include "editor/surface/HtmlEditTools.h"
#include "editor/surface/MyCustomWB.h"
#include "model/TestDoc.h"
#include "model/Vocabulary.h"
#include "model/WorkFolder.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace zelmora::editor {

using desktop::TActionItem;
using desktop::TActionItems;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
// Takes the length from the view, so the text need not end in a zero byte.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

constexpr const char* kChangedQuestion = "Сообщение было изменено. Сохранить изменения?";
constexpr const char* kPlacement = "MsgEditFrm";

// An entry with an action and no children. Menu below makes the opposite, a caption with children
// and no action.
TActionItem Item(QAction* action) { return TActionItem{action, {}, false, {}}; }
TActionItem Menu(const QString& caption, TActionItems items)
{
    return TActionItem{nullptr, caption, false, std::move(items)};
}

}  // namespace

TMsgEditFrm::TMsgEditFrm(TTestDoc& document, IEditHost& host, TEditorSettings& settings, std::string internalName,
                         std::filesystem::path workFolder, QWebEngineProfile* profile)
    : TItemEditFrm(document, host, settings, std::move(internalName), TItemKind::Message, kPlacement,
                   kChangedQuestion),
      logic_(document)
{
    // UpdateCommands uses the actions made here, so the window has to be built first.
    BuildWindow(profile, std::move(workFolder));
    resize(900, 560);
    UpdateCommands();
}

// Undoes BuildWindow from the far end: the settings let go of the view while it still exists, then
// the tools go, then the surface.
TMsgEditFrm::~TMsgEditFrm()
{
    // The tools work on the surface, and the settings must not send a text size to a view that is gone.
    if (surface_)
        settings_.ForgetView(surface_->Browser());
    tools_.reset();
    surface_.reset();
}

void TMsgEditFrm::BuildWindow(QWebEngineProfile* profile, std::filesystem::path workFolder)
{
    MakeItemCommands(true);
    PrevActn = MakeAction("PrevActn", "Предыдущее сообщение", {}, &TMsgEditFrm::PreviousMessage);
    NextActn = MakeAction("NextActn", "Следующее сообщение", {}, &TMsgEditFrm::NextMessage);
    ResetShowActn = BarReset("ResetShowActn");

    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* Panel2 = new QWidget(client);
    Panel2->setObjectName("Panel2");
    auto* grid = new QGridLayout(Panel2);
    grid->setContentsMargins(6, 6, 6, 6);
    auto* Label1 = new QLabel("Тип сообщения:", Panel2);
    ComboBox1 = new QComboBox(Panel2);
    ComboBox1->setObjectName("ComboBox1");
    for (std::string_view caption : MessageTargetCaptions)
        ComboBox1->addItem(Q(caption));
    auto* Label2 = new QLabel("Номер секции/вопроса:", Panel2);
    Edit1 = new QLineEdit(Panel2);
    Edit1->setObjectName("Edit1");
    Button1 = new QPushButton("..", Panel2);
    Button1->setObjectName("Button1");
    auto* Label3 = new QLabel("Результат:", Panel2);
    Edit2 = new QLineEdit(Panel2);
    Edit2->setObjectName("Edit2");
    Button2 = new QPushButton("..", Panel2);
    Button2->setObjectName("Button2");
    // The fields only display what logic_ holds. The event filter turns Enter and a double click
    // in them into opening the matching picker.
    for (QLineEdit* edit : {Edit1, Edit2}) {
        edit->setReadOnly(true);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->installEventFilter(this);
    }
    for (QPushButton* button : {Button1, Button2}) {
        button->setFixedWidth(button->fontMetrics().horizontalAdvance("...") + 16);
        button->setAutoDefault(false);
    }
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComboBox1, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(Button1, 1, 2);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Edit2, 2, 1);
    grid->addWidget(Button2, 2, 2);
    grid->setColumnStretch(1, 1);
    column->addWidget(Panel2);
    column->addSpacing(10);

    auto* Panel1 = new QWidget(client);
    Panel1->setObjectName("Panel1");
    setCentralWidget(client);

    // An empty path means the program-wide working folder. The surface has to exist before the
    // tools, which are built on it.
    surface_ = std::make_unique<TEditingSurface>(*Panel1, profile,
                                                 workFolder.empty() ? zelmora::WorkFolder() : std::move(workFolder));
    // These keys run the same handlers as the window's commands. Escape closes the window
    // directly, without Run.
    surface_->Keys.New = [this] { Run(&TMsgEditFrm::NewItem); };
    surface_->Keys.Save = [this] { Run(&TMsgEditFrm::Save); };
    surface_->Keys.SaveAndClose = [this] { Run(&TMsgEditFrm::SaveAndClose); };
    surface_->Keys.Escape = [this] { close(); };
    tools_ = std::make_unique<THtmlEditTools>(*surface_, settings_, *this);
    const auto tool = [this](const char* name) { return Item(tools_->Action(name)); };

    mainTool_ = desktop::ConvertToolBar({Item(SaveCloseActn), Item(DelActn), Item(PrevActn), Item(NextActn)}, *this,
                                        "MainTool");
    mainTool_->setWindowTitle("Главная");
    // The editing bar sits right above the text, below the message's fields.
    editTool_ = desktop::ConvertToolBar(tools_->ToolBarItems(), *this, "EditTool");
    editTool_->setWindowTitle("Редактирование");
    tools_->AddBoxes(*editTool_);
    // Removing the bar takes it out of the window's toolbar area and hides it but does not delete
    // it. It can then go into the column, and needs show() to be seen again.
    removeToolBar(editTool_);
    column->addWidget(editTool_);
    editTool_->show();
    column->addWidget(Panel1, 1);

    // The switches act on the two bars, so they are made after them and before the menu that lists
    // them.
    ShowMainToolActn = BarSwitch(*mainTool_, "ShowMainToolActn", "Главная");
    ShowEditToolActn = BarSwitch(*editTool_, "ShowEditToolActn", "Редактирование");

    QMenuBar* menu = desktop::ConvertMenuBar(
        {Menu("Файл", {Item(NewActn), Item(SaveActn), Item(DelActn), Item(CloseActn)}),
         Menu("Правка", {tool("CutActn"), tool("CopyActn"), tool("PasteActn"), tool("InsertImageActn"),
                         tool("InsertSymbolActn")}),
         Menu("Вид", {Menu("Панели инструментов", {Item(ShowMainToolActn), Item(ShowEditToolActn)}),
                      Item(ResetShowActn)}),
         Menu("Формат", tools_->FormatMenuItems()), Menu("Переход", {Item(PrevActn), Item(NextActn)})},
        *this);
    menu->setObjectName("MainMnu");

    textPopup_ = desktop::ConvertPopupMenu(tools_->TextPopupItems(), *this);
    surface_->Browser().OnShowContextMenu = [this](const QPoint& at) { textPopup_->popup(at); };

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int entry) {
        // ShowFields sets the box from code, which emits this signal too. Without the guard,
        // merely displaying a message could reach SetKind, which empties the targets and marks the
        // message as changed.
        if (showing_)
            return;
        // Entry 1 is questions and any other entry is sections; ShowFields maps the kind back the
        // same way.
        logic_.SetKind(entry == 1 ? TMessageTarget::Questions : TMessageTarget::Sections);
        ShowFields();
    });
    connect(Button1, &QPushButton::clicked, this, [this] { Run(&TMsgEditFrm::ChooseTargets); });
    connect(Button2, &QPushButton::clicked, this, [this] { Run(&TMsgEditFrm::ChooseResults); });
}

// Fills the window when it appears. A new message has Index -1 and loads nothing, while an index
// that has gone stale comes back from Load as -1 with an empty text.
void TMsgEditFrm::Shown()
{
    try {
        if (logic_.Index != -1)
            surface_->LoadItem(logic_.Load());
        ShowFields();
        // Taken after the load, so that the text just loaded counts as unmodified.
        surface_->TakeBaseline();
        logic_.Changed = false;
        surface_->Focus();
    } catch (const std::exception& error) {
        ShowError(error);
    }
    // Outside the try block, so commands and title match logic_ even when loading failed.
    UpdateCommands();
}

void TMsgEditFrm::ShowFields()
{
    // Raised around the updates so that the combo box handler ignores the change made here.
    showing_ = true;
    ComboBox1->setCurrentIndex(logic_.Kind == TMessageTarget::Questions ? 1 : 0);
    Edit1->setText(Q(logic_.TargetsText()));
    Edit2->setText(Q(logic_.ResultsText()));
    showing_ = false;
}

// Called after whatever may change Index or the number of messages, as both decide the title and
// whether there is a neighbour to go to.
void TMsgEditFrm::UpdateCommands()
{
    NextActn->setEnabled(logic_.CanNext());
    PrevActn->setEnabled(logic_.CanPrevious());
    const QString caption = Q(logic_.Caption());
    if (windowTitle() != caption)
        setWindowTitle(caption);
    // The constructor calls this before the window is visible, and the tools are left alone until
    // it is.
    if (isVisible() && tools_)
        tools_->Refresh();
}

void TMsgEditFrm::Activated()
{
    // The main window may have deleted targets meanwhile.
    ShowFields();
    UpdateCommands();
}

// Null once the surface is gone, so callers have to check.
ITextSizeView* TMsgEditFrm::TextSizeView() { return surface_ ? &surface_->Browser() : nullptr; }

void TMsgEditFrm::Save()
{
    // The text is read first: a read-back that fails must leave the stored message as it was.
    logic_.Save([this] { return surface_->ReadBackText(); });
    // For a new message logic_.Save has just set Index to the appended place, so the host gets a
    // real index and not -1.
    host_.ItemChanged(TItemKind::Message, logic_.Index, true);
    // Reached only when the save went through. If the read-back throws, baseline and Changed stay
    // as they were and the window still counts as modified.
    surface_->TakeBaseline();
    // Saving may have dropped targets the document no longer holds, so the fields are drawn again.
    ShowFields();
    UpdateCommands();
}

// Either half is enough: fields changed through logic_, or text that differs from the surface's
// baseline.
bool TMsgEditFrm::IsModified() const { return logic_.Changed || surface_->IsModified(); }

bool TMsgEditFrm::eventFilter(QObject* watched, QEvent* event)
{
    const bool edit1 = watched == Edit1;
    if (edit1 || watched == Edit2) {
        // The cast is valid for key events only, so for other events key stays null and enter is
        // false.
        const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        const bool enter = key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
        if (enter || event->type() == QEvent::MouseButtonDblClick) {
            Run(edit1 ? &TMsgEditFrm::ChooseTargets : &TMsgEditFrm::ChooseResults);
            // Returning true stops the event here, so the line edit does not handle it as well.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMsgEditFrm::CloseHelpers() { tools_->CloseInsertSymbol(); }

// The range is not checked here. UpdateCommands disables this command at the first message and its
// counterpart at the last.
void TMsgEditFrm::PreviousMessage() { MoveTo(logic_.Index - 1); }

void TMsgEditFrm::NextMessage() { MoveTo(logic_.Index + 1); }

void TMsgEditFrm::MoveTo(int target)
{
    surface_->Call("getSelection().removeAllRanges()");
    // Nothing has been changed in logic_ yet, so a refusal leaves the window on its current
    // message.
    if (!MayLeaveItem())
        return;
    // When another window already edits the target message, its state moves here and that window
    // closes, so unsaved work there is not lost and the message is not left open twice.
    auto* other = OtherEditor<TMsgEditFrm>(target);
    logic_.Index = target;
    if (other) {
        // Read before the other window closes. It covers the text as well, which the Changed flag
        // copied by TakeOver does not.
        const bool modified = other->IsModified();
        // Taken from the live page, as the stored message lacks the edits not yet saved.
        const std::string html = other->surface_->Call("document.body.innerHTML").toString().toStdString();
        logic_.TakeOver(other->logic_);
        surface_->LoadItem(html);
        ShowFields();
        // Comes after everything needed from the other window has been copied.
        other->CloseEditor();
        // Text edited only in the other window would look untouched here, so Changed carries that
        // over. If nothing was modified, the text taken over becomes the new baseline.
        if (modified)
            logic_.Changed = true;
        else
            surface_->TakeBaseline();
    } else {
        surface_->LoadItem(logic_.Load());
        ShowFields();
        surface_->TakeBaseline();
    }
    UpdateCommands();
}

// Returns nothing when the dialog is cancelled, but an empty list when it is accepted with no row
// ticked. The difference matters, because an empty list is a real choice: every target or any
// result.
std::optional<std::vector<int>> TMsgEditFrm::Pick(TSelectQuestDlg& picker)
{
    picker.CentreOn(*this);
    // Runs, when set, after the rows are filled and before exec() blocks.
    if (pickerHook_)
        pickerHook_(picker);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    std::vector<int> ticked;
    // Row numbers serve as the values, so rows must have been added in index order.
    for (int row = 0; row < picker.Count(); ++row)
        if (picker.Checked(row))
            ticked.push_back(row);
    return ticked;
}

void TMsgEditFrm::ChooseTargets()
{
    TSelectQuestDlg picker(this);
    picker.setWindowTitle(Q(logic_.TargetPickerCaption()));
    const std::vector<std::string> rows = logic_.TargetRows();
    const bool questions = logic_.Kind == TMessageTarget::Questions;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const int at = static_cast<int>(row);
        // Each row carries a pointer to its question or section in the document. Rows and items
        // run in the same order, so one index serves both.
        TExData data;
        if (questions)
            data = &std::as_const(document_.Questions.Items(at));
        else
            data = &std::as_const(document_.Sections.Items(at));
        picker.AddItem(rows[row], data, kBlackColor);
    }
    picker.SetHintLevels(settings_.Values.QuestSelectHint, settings_.Values.SectSelectHint);
    for (int target : logic_.Targets)
        if (target >= 0 && target < picker.Count())
            picker.SetChecked(target, true);
    // Accepting always marks the message as changed, even with the same ticks; cancelling touches
    // nothing.
    if (const auto ticked = Pick(picker)) {
        logic_.SetTargets(*ticked);
        ShowFields();
    }
}

void TMsgEditFrm::ChooseResults()
{
    TSelectQuestDlg picker(this);
    picker.setWindowTitle("Выбор результата");
    for (const std::string& row : TMsgEdit::ResultRows())
        picker.AddItem(row, TExData{}, kBlackColor);
    // Result classes are the row numbers of ResultRows, so they need no conversion in either
    // direction.
    for (int result : logic_.Results)
        picker.SetChecked(result, true);
    if (const auto ticked = Pick(picker)) {
        logic_.SetResults(*ticked);
        ShowFields();
    }
}

// The returned function keeps references to the document and settings, which must outlive it, but
// its own copies of the name and folder, so it can make many windows.
std::function<std::unique_ptr<IEditFrom>(TItemKind, IEditHost&)> MakeMessageEditorFactory(
    TTestDoc& document, TEditorSettings& settings, std::string internalName, QWebEngineProfile* profile,
    std::filesystem::path workFolder)
{
    return [&document, &settings, internalName, profile, workFolder](TItemKind kind,
                                                                    IEditHost& host) -> std::unique_ptr<IEditFrom> {
        // Null for any other kind, so the caller has to test the result.
        if (kind != TItemKind::Message)
            return nullptr;
        return std::make_unique<TMsgEditFrm>(document, host, settings, internalName, workFolder, profile);
    };
}

}  // namespace zelmora::editor
