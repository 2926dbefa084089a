/*
 * Implements the window that edits one question, section or message of a test document. Commands
 * run through Run, which turns exceptions into message boxes. Every way of closing ends in
 * closeEvent, and noPrompt_, set just before close() by the methods that know the answer, decides
 * whether it asks about unsaved changes. Saving reports failure by throwing, so code placed after
 * Save runs only when it succeeded. Deleting an item also renumbers the other open editors through
 * the host, since each editor finds its item by index.
 */
#include "editor/itemwindow/ItemEditFrm.h"

#include "desktop/Dialogs.h"
#include "editor/settings/EditorSettings.h"
#include "model/TestDoc.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>

namespace zelmora::editor {

using desktop::TDialogs;

namespace {

constexpr const char* kResetQuestion = "Вернуться к первоначальным настройкам вида?";

int ItemCount(const TTestDoc& document, TItemKind kind)
{
    switch (kind) {
    case TItemKind::Question:
        return document.Questions.Count();
    case TItemKind::Section:
        return document.Sections.Count();
    case TItemKind::Message:
        return document.Messages.Count();
    }
    // A value outside the enum counts as having no items, so the range check in DeleteItem turns
    // it away.
    return 0;
}

void DeleteFrom(TTestDoc& document, TItemKind kind, int index)
{
    switch (kind) {
    case TItemKind::Question:
        document.DeleteQuestion(index);
        break;
    case TItemKind::Section:
        document.DeleteSection(index);
        break;
    case TItemKind::Message:
        document.DeleteMessage(index);
        break;
    }
}

}  // namespace

TItemEditFrm::TItemEditFrm(TTestDoc& document, IEditHost& host, TEditorSettings& settings, std::string internalName,
                           TItemKind kind, const char* placement, const char* changedQuestion)
    : document_(document),
      host_(host),
      settings_(settings),
      internalName_(std::move(internalName)),
      kind_(kind),
      placement_(placement),
      changedQuestion_(changedQuestion)
{
    // The placement key also serves as the Qt object name.
    setObjectName(placement_);
    // Closing only hides the window; the object stays alive until its owner destroys it.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

QAction* TItemEditFrm::AddCommand(const char* name, const QString& caption, const QKeySequence& shortcut,
                                  std::function<void()> command)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the window itself makes its shortcut work even when no menu or toolbar
    // shows it.
    addAction(action);
    // The command is moved into the connection, so it lives as long as the action. It goes through
    // Run because exceptions must not pass through Qt's signal handling.
    connect(action, &QAction::triggered, this, [this, command = std::move(command)] { Run(command); });
    return action;
}

// Without keys the same actions are made but have no shortcuts.
void TItemEditFrm::MakeItemCommands(bool keys)
{
    const auto key = [keys](const char* sequence) { return keys ? QKeySequence(sequence) : QKeySequence(); };
    NewActn = MakeAction("NewActn", "Новый", key("Ctrl+N"), &TItemEditFrm::NewItem);
    SaveActn = AddCommand("SaveActn", "Сохранить", key("Ctrl+S"), [this] { Save(); });
    DelActn = MakeAction("DelActn", "Удалить", key("Ctrl+D"), &TItemEditFrm::DeleteItem);
    CloseActn = MakeAction("CloseActn", "Выход", {}, &TItemEditFrm::CloseWindow);
    SaveCloseActn =
        MakeAction("SaveCloseActn", "Сохранить и закрыть", key("Ctrl+Shift+S"), &TItemEditFrm::SaveAndClose);
}

// Registers the bar together with its show-and-hide action. The first bar registered is the one
// PlaceBars moves, so the order of calls matters. The bar is kept by pointer and must stay alive
// while the window uses it.
QAction* TItemEditFrm::BarSwitch(QToolBar& bar, const char* name, const QString& caption)
{
    QAction* toggle = bar.toggleViewAction();
    toggle->setObjectName(name);
    toggle->setText(caption);
    bars_.push_back(&bar);
    barSwitches_.push_back(toggle);
    return toggle;
}

QAction* TItemEditFrm::BarReset(const char* name)
{
    barReset_ = MakeAction(name, "Сброс", {}, &TItemEditFrm::ResetBars);
    return barReset_;
}

// ESaveDeclined is caught first and ignored: it means the save was called off, which needs no
// error message.
void TItemEditFrm::Run(const std::function<void()>& command)
{
    try {
        command();
    } catch (const ESaveDeclined&) {
    } catch (const std::exception& error) {
        ShowError(error);
    }
}

void TItemEditFrm::ShowError(const std::exception& error)
{
    TDialogs::Instance().Message(this, QString::fromStdString(internalName_), QString::fromUtf8(error.what()),
                                 QMessageBox::Ok, QMessageBox::Critical);
}

// Changes only which item the window stands for. DeleteItem calls it on other editors when their
// items move down.
void TItemEditFrm::SetIndex(int index)
{
    ItemIndex() = index;
    UpdateCommands();
}

bool TItemEditFrm::IsOpen() const { return isVisible(); }

// Closes without asking, so unsaved changes are dropped.
void TItemEditFrm::CloseEditor()
{
    noPrompt_ = true;
    close();
}

void TItemEditFrm::SaveAndClose()
{
    // A save that fails leaves the window open and still asking about its changes.
    Save();
    noPrompt_ = true;
    close();
}

void TItemEditFrm::CloseWindow()
{
    noPrompt_ = false;
    close();
}

void TItemEditFrm::setVisible(bool visible)
{
    // Placed before the window is made for the display: only then is the position given where the
    // window manager puts the frame, as it was saved.
    if (visible && !isVisible()) {
        // Only the first editor of a kind comes back where the last one stood; later ones would cover it.
        bool first = true;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* other = qobject_cast<TItemEditFrm*>(window);
                other && other != this && other->isVisible() && other->kind_ == kind_)
                first = false;
        settings_.RestoreFormPlacement(*this, placement_, first);
    }
    QMainWindow::setVisible(visible);
}

// Spontaneous events come from the window system, for instance when a minimised window is
// restored; Shown runs only when the program itself shows the window.
void TItemEditFrm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        Shown();
}

void TItemEditFrm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The event comes on losing activation as well, so the window's current state is checked too.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    Activated();
    // Applied at each activation, so a text size changed elsewhere reaches this window when the
    // user returns to it. A window without such a view returns null.
    if (ITextSizeView* view = TextSizeView())
        settings_.ApplyTextSize(*view);
}

// Returns true when the item may be left: nothing was modified, the save succeeded, or the changes
// were given up. An exception from Save passes to the caller, so true after Yes means that it did
// not throw.
bool TItemEditFrm::AskSaveChanges()
{
    if (!IsModified())
        return true;
    switch (TDialogs::Instance().Message(this, QString::fromStdString(internalName_), changedQuestion_,
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                         QMessageBox::Question)) {
    case QMessageBox::Yes:
        Save();
        return true;
    case QMessageBox::No:
        return true;
    // Cancel, or any other way of dismissing the question, keeps the item.
    default:
        return false;
    }
}

// For leaving the item without closing the window. Unlike closeEvent it lets exceptions from the
// save through, so the caller must be ready for them.
bool TItemEditFrm::MayLeaveItem()
{
    CloseHelpers();
    if (AskSaveChanges())
        return true;
    UpdateCommands();
    return false;
}

void TItemEditFrm::closeEvent(QCloseEvent* event)
{
    bool leave = true;
    // Exceptions are handled here because Qt does not support them leaving an event handler. A
    // failed or declined save keeps the window open.
    if (!noPrompt_) {
        try {
            leave = AskSaveChanges();
        } catch (const ESaveDeclined&) {
            leave = false;
        } catch (const std::exception& error) {
            ShowError(error);
            leave = false;
        }
    }
    if (!leave) {
        event->ignore();
        return;
    }
    CloseHelpers();
    // The placement is stored only once the window is sure to close.
    settings_.SaveFormPlacement(*this, placement_);
    event->accept();
}

void TItemEditFrm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Qt calls this for the context menu of the toolbar area; the result offers only the registered
// bars and, if BarReset was called, the reset command.
QMenu* TItemEditFrm::createPopupMenu()
{
    auto* popup = new QMenu(this);
    popup->addActions({barSwitches_.begin(), barSwitches_.end()});
    popup->addSeparator();
    if (barReset_)
        popup->addAction(barReset_);
    return popup;
}

void TItemEditFrm::PlaceBars()
{
    if (bars_.empty())
        return;
    // Taking the bar out and adding it again puts it back into the top area wherever it was
    // dragged. Qt hides a bar on removal, which is why ResetBars shows the bars afterwards.
    removeToolBar(bars_.front());
    addToolBar(Qt::TopToolBarArea, bars_.front());
}

void TItemEditFrm::ResetBars()
{
    if (TDialogs::Instance().Message(this, QString::fromStdString(internalName_), kResetQuestion,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
        return;
    PlaceBars();
    for (QToolBar* bar : bars_)
        bar->show();
}

void TItemEditFrm::NewItem()
{
    CloseHelpers();
    // The new window opens where this one stands.
    settings_.SaveFormPlacement(*this, placement_);
    // -1 is no position in the document, so the new window is not tied to an existing item.
    host_.OpenEditor(kind_, -1);
}

void TItemEditFrm::DeleteItem()
{
    noPrompt_ = true;
    const int index = ItemIndex();
    // Taken before the deletion, so the loop below still reaches the last item. With 5 items and
    // index 1, the editors of 2, 3 and 4 become those of 1, 2 and 3.
    const int count = ItemCount(document_, kind_);
    // An item without a place in the document has nothing to delete; the host is still told and
    // the window closes.
    if (index >= 0 && index < count) {
        // The editors of the later items follow them down, or they would save over their neighbours.
        // Upwards, so that an editor moved down is never met again.
        for (int later = index + 1; later < count; ++later)
            if (IEditFrom* editor = host_.FindEditor(kind_, later))
                editor->SetIndex(later - 1);
        DeleteFrom(document_, kind_, index);
    }
    // Sent after the deletion, so the host finds the document already without the item.
    host_.ItemChanged(kind_, index, true);
    close();
}

}  // namespace zelmora::editor
