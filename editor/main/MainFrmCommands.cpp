/*
 * Carries out the main window's commands on the test held in document_, with file_ keeping its
 * name, encoding and changed flag. A command may throw: Run turns the exception into a message,
 * then has UpdateCommands refresh the title, status bar and enabled actions. Deleting, cutting and
 * pasting work on the list chosen by listMode_, tell editors_ which indexes moved, and finish in
 * ItemChanged, which marks the test changed and refills the list. Starting a new test or closing
 * the window first needs a yes from AskSaveChanges, which by then has closed the editors and
 * emptied the document.
 */
#include "editor/main/MainFrm.h"

#include "editor/clipboard/ClipBrdManager.h"
#include "editor/import/ImportDlg.h"
#include "editor/main/FileDialogPlaces.h"
#include "editor/main/FileFailures.h"
#include "editor/main/MainCommands.h"
#include "editor/main/TestFile.h"
#include "editor/options/TestOptionsDlg.h"
#include "editor/papercopy/TestPrintDlg.h"
#include "editor/pickers/SearchDlg.h"
#include "editor/preview/PreviewFrm.h"
#include "editor/settings/EditorSettings.h"
#include "editor/settings/SettingsDlg.h"
#include "model/TestDoc.h"
#include "model/archive/WorkingFolder.h"

#include "desktop/Dialogs.h"
#include "desktop/FileDialog.h"
#include "desktop/help/HelpOpener.h"
#include "platform/Errors.h"
#include "platform/ProgramFolder.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

#include <exception>

namespace zelmora::editor {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTestFilter = "Файл теста (*.xtf)|*.xtf";
constexpr const char* kImportExtension = "*.rtf";
// Filters are pairs of description and pattern joined by "|", so this one offers two choices.
constexpr const char* kImportFilter = "Файлы RTF (*.rtf)|*.rtf|Текстовые файлы|*.txt";
constexpr const char* kTestExtension = ".xtf";
constexpr std::string_view kNoEditorWindow = "Форма редактора не поддерживает IEditFrom";

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

QMessageBox::StandardButton Ask(QWidget* owner, const std::string& caption, std::string_view text,
                                QMessageBox::StandardButtons buttons)
{
    return desktop::TDialogs::Instance().Message(owner, Q(caption), Q(std::string(text)), buttons,
                                                 QMessageBox::Question);
}

}  // namespace

// Wraps a command so that no standard exception leaves it. ESaveDeclined has its own handler ahead
// of the general one, so a refusal brings up no second message.
void TMainFrm::Run(void (TMainFrm::*command)())
{
    try {
        (this->*command)();
    } catch (const ESaveDeclined&) {
        // An editor's own question said why; the test stays as it is.
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
    }
    // Runs after a failure too, since a command may have changed the document or the selection
    // before it threw.
    UpdateCommands();
}

void TMainFrm::ShowError(const QString& text)
{
    desktop::TDialogs::Instance().Message(this, Q(about_.InternalName), text, QMessageBox::Ok,
                                          QMessageBox::Critical);
}

// Collects the window's present state into TCommandInputs and lets CommandStates decide, so the
// enabling rules stay out of the widgets. It must be called after anything that alters the list,
// its selection, the file name or the editor factory.
void TMainFrm::UpdateCommands()
{
    const QString title = Q(MainTitle(document_->Name, file_->FileName(), about_.InternalName));
    if (windowTitle() != title)
        setWindowTitle(title);
    const int rows = ListView1->topLevelItemCount();
    statusBar()->showMessage(Q(StatusText(rows)));

    TCommandInputs in;
    in.Mode = listMode_;
    in.Rows = rows;
    in.Selected = static_cast<int>(ListView1->selectedItems().size());
    in.Search = true;
    in.Import = true;
    in.ListFocused = ListView1->hasFocus();
    // An empty std::function converts to false, so the rules know when there is nothing to build
    // editors with.
    in.Editors = static_cast<bool>(editorFactory_);
    in.Clipboard = true;
    in.Preview = true;
    in.ClipboardKind = clipBrd_->AvailableKind();
    in.PaperCopy = true;
    in.Help = true;
    const TCommandStates states = CommandStates(in);
    for (QAction* action : {AddItemActn, NewQuestActn, NewSectActn, NewMsgActn})
        action->setEnabled(states.NewItems);
    EditItemActn->setEnabled(states.Edit);
    DeleteItemActn->setEnabled(states.Delete);
    CutActn->setEnabled(states.Cut);
    CopyActn->setEnabled(states.Copy);
    PasteActn->setEnabled(states.Paste);
    PasteAdwancedActn->setEnabled(states.PasteAdvanced);
    SearchActn->setEnabled(states.Search);
    ImportActn->setEnabled(states.Import);
    RunProjectActn->setEnabled(states.Run);
    PaperCopyActn->setEnabled(states.PaperCopy);
    HelpContActn->setEnabled(states.HelpContents);
}

// The presence of a factory is one of the inputs of CommandStates, hence the refresh.
void TMainFrm::SetEditorFactory(TEditorFactory factory)
{
    editorFactory_ = std::move(factory);
    UpdateCommands();
}

// Rows store their check text and state picture when they are built, so a new check function shows
// only once the list is refilled.
void TMainFrm::SetCheckText(TCheckText checkText)
{
    checkText_ = std::move(checkText);
    FillRows();
}

void TMainFrm::SetListHint(TListHint hint)
{
    listHint_ = std::move(hint);
}

void TMainFrm::SetUrlOpener(std::function<void(const QUrl&)> opener)
{
    urlOpener_ = std::move(opener);
}

// True only when the test has a name and that file is still on disk. The name is checked first, so
// an untitled test never matches a stray file, and the error_code overload turns a disk error into
// false instead of an exception.
bool TMainFrm::HasFile() const
{
    std::error_code ignored;
    return !file_->NeedsFileName() && fs::is_regular_file(fs::u8path(file_->FileName()), ignored);
}

// Returns true when the test may be let go, and then leaves an empty document, no editors and a
// fresh project id. On false the caller must stop, because the author chose to keep the test or it
// was not saved.
bool TMainFrm::AskSaveChanges()
{
    // Edits still sitting in open editor windows count as changes, so they are folded into the
    // flag before the question depends on it.
    file_->SetChanged(file_->Changed() || editors_.AnyModified());
    TAskSaveHooks hooks;
    hooks.ask = [this](const std::string& question) {
        switch (Ask(this, about_.InternalName, question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::Yes:
            return TSaveAnswer::Yes;
        case QMessageBox::No:
            return TSaveAnswer::No;
        // Anything but Yes or No counts as Cancel, the answer that loses nothing.
        default:
            return TSaveAnswer::Cancel;
        }
    };
    hooks.chooseFile = [this](const std::string&) { return ChooseSaveFile(); };
    hooks.save = [this](const std::string& path) { return SaveTo(path); };
    hooks.closeEditors = [this] { editors_.CloseAll(); };
    // The qualification is needed: inside the class the plain name finds this method and hides the
    // free function that runs the hooks.
    if (!editor::AskSaveChanges(file_->Changed(), file_->FileName(), HasFile(), hooks))
        return false;
    // Editors hold indexes into the document, so they go before the items do.
    editors_.CloseAll();
    document_->Clear();
    file_->SetChanged(false);
    // Copy and paste hand projectId_ to the clipboard, so the contents that follow must not share
    // the id of the test just dropped.
    projectId_ = NewProjectId();
    return true;
}

void TMainFrm::NewProject()
{
    if (!AskSaveChanges())
        return;
    // New resets the encoding and clears the document, so the author's default encoding and name
    // can be filled in only after it.
    file_->New();
    file_->SetFileEncoding(settings_.GetDefaultEncoding());
    document_->Author = settings_.Values.TestAuthor;
    SwitchList(TItemKind::Question);
}

// Returns false when the test on screen was kept because the save question did not let it go. A
// failure is passed on to the caller, after the list has been brought in line with the document.
bool TMainFrm::OpenTest(const fs::path& path)
{
    bool opened = false;
    try {
        opened = file_->OpenTest(path);
    } catch (...) {
        // Most failures leave the test as it was; one after the author let it go leaves an empty one.
        FillRows();
        throw;
    }
    if (opened)
        SwitchList(TItemKind::Question);
    return opened;
}

// Does its own catching and refreshing, as Run does for commands, because it takes a path and so
// does not fit Run's signature.
void TMainFrm::OpenCommandLineFile(const QString& path)
{
    if (path.isEmpty())
        return;
    try {
        OpenTest(fs::u8path(path.toStdString()));
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
    }
    UpdateCommands();
}

// Reads the chosen file into a dialog, lets the author pick questions there and adds them to the
// document. Read and write failures are rethrown with different texts, so the message tells which
// half went wrong.
void TMainFrm::ImportQuestions()
{
    QString chosen;
    if (!desktop::ShowFileDialog(this, kImportExtension, kImportFilter, DialogStart(), {}, chosen, true, false, true,
                                 true))
        return;
    TImportDlg dialog(this);
    const fs::path source = fs::u8path(chosen.toStdString());
    try {
        if (!dialog.LoadDocument(source))
            return;
    } catch (const std::exception& error) {
        throw Error(ImportReadFailureText(source, error));
    }
    dialog.move(frameGeometry().center() - dialog.rect().center());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The count before the import is the index of the first new question: with 12 questions and 5
    // added, the editors hear of 5 insertions at 12.
    const int questionsBefore = document_->Questions.Count();
    int added = 0;
    try {
        added = dialog.ImportSelected(*document_, folder_->Path());
    } catch (const std::exception& error) {
        throw Error(ImportWriteFailureText(error));
    }
    if (added <= 0)
        return;
    editors_.ItemsInserted(TItemKind::Question, questionsBefore, added);
    SwitchList(TItemKind::Question);
    // The flag is set only here, past every early return, so a cancelled or empty import leaves
    // the test unchanged.
    file_->SetChanged(true);
    UpdateCommands();
}

void TMainFrm::OpenProject()
{
    QString chosen;
    if (!desktop::ShowFileDialog(this, kTestExtension, kTestFilter, DialogStart(), {}, chosen, true, false, true, true))
        return;
    OpenTest(fs::u8path(chosen.toStdString()));
}

QString TMainFrm::DialogStart() const { return Q(DialogFolder(file_->FileName(), HasFile())); }

// Returns nothing when the dialog is cancelled. The name offered at first is overwritten by the
// author's choice.
std::optional<std::string> TMainFrm::ChooseSaveFile()
{
    QString chosen = Q(OfferedTestFile(file_->FileName(), HasFile(), document_->Name));
    if (!desktop::ShowFileDialog(this, kTestExtension, kTestFilter, DialogStart(), {}, chosen, false, true, true,
                                 false))
        return std::nullopt;
    return chosen.toStdString();
}

// False means the author refused to switch the encoding when the old one could not hold the text;
// other failures throw.
bool TMainFrm::SaveTo(const std::string& target)
{
    return file_->SaveTest(fs::u8path(target));
}

// A test whose file has vanished from disk is treated like an untitled one: HasFile is false and
// the author is asked for a name.
void TMainFrm::Save()
{
    if (HasFile()) {
        SaveTo(file_->FileName());
        return;
    }
    if (const auto chosen = ChooseSaveFile())
        SaveTo(*chosen);
}

void TMainFrm::SaveAs()
{
    if (const auto chosen = ChooseSaveFile())
        SaveTo(*chosen);
}

// Asks nothing itself, since close() leads to closeEvent, where the save question is put.
void TMainFrm::Exit()
{
    close();
}

// Qt calls this directly, and exceptions must not pass through its event loop, so they are caught
// here. mayClose stays false on any of them, which keeps the window and the test open.
void TMainFrm::closeEvent(QCloseEvent* event)
{
    // Placement and column widths are stored before the question, so they are kept even if the
    // author then cancels.
    settings_.SaveFormPlacement(*this, "MainFrm");
    SaveGridWidths();
    bool mayClose = false;
    try {
        mayClose = AskSaveChanges();
    } catch (const ESaveDeclined&) {
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
    }
    if (mayClose)
        event->accept();
    else
        event->ignore();
    UpdateCommands();
}

// The common last step after a change. The flag is only ever raised here, so passing modified as
// false never hides an earlier change; an index of -1 leaves the selection alone.
void TMainFrm::ItemChanged(TItemKind kind, int index, bool modified)
{
    file_->SetChanged(file_->Changed() || modified);
    if (kind == listMode_)
        FillRows();
    if (index >= 0 && ListView1->topLevelItemCount() > 0) {
        SelectRows(index, index);
        ListView1->setFocus();
    }
    UpdateCommands();
}

IEditFrom* TMainFrm::FindEditor(TItemKind kind, int index)
{
    return editors_.Find(kind, index);
}

// Opens a window for one item, where index -1 stands for an item not yet in the document. Register
// takes ownership of the editor, so only the reference it returns may be used afterwards.
void TMainFrm::OpenEditor(TItemKind kind, int index)
{
    std::unique_ptr<IEditFrom> editor = editorFactory_ ? editorFactory_(kind, *this) : nullptr;
    if (!editor)
        throw Error(std::string(kNoEditorWindow));
    IEditFrom& registered = editors_.Register(std::move(editor), index);
    // IEditFrom alone promises no widget, so the window is reached by a cast and shown only if
    // there is one.
    if (auto* window = dynamic_cast<QWidget*>(&registered))
        window->show();
}

void TMainFrm::AddItem()
{
    OpenEditor(listMode_, -1);
}

void TMainFrm::EditItem()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    QTreeWidgetItem* current = ListView1->currentItem();
    // In Qt the current item can be unselected, for instance after a Ctrl+click; the first
    // selected row is then edited instead.
    const int row = current && current->isSelected() ? ListView1->indexOfTopLevelItem(current) : rows.front();
    // An item already open is brought to the front, so that two windows never edit the same one.
    if (IEditFrom* editor = FindEditor(listMode_, row)) {
        if (auto* window = dynamic_cast<QWidget*>(editor)) {
            window->raise();
            window->activateWindow();
        }
        return;
    }
    OpenEditor(listMode_, row);
}

void TMainFrm::DeleteItems()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    if (Ask(this, about_.InternalName, kDeleteQuestion, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    RemoveRows(PlanRemoval(rows, false));
}

void TMainFrm::RemoveRows(const TRemovalPlan& plan)
{
    for (int index : plan.Deletes) {
        // Closes the item's editor and moves the later editors' indexes before the item goes.
        editors_.ItemsDeleted(listMode_, index);
        switch (listMode_) {
        case TItemKind::Question:
            document_->DeleteQuestion(index);
            break;
        case TItemKind::Section:
            document_->DeleteSection(index);
            break;
        case TItemKind::Message:
            document_->DeleteMessage(index);
            break;
        }
    }
    ItemChanged(listMode_, plan.SelectRow, true);
}

void TMainFrm::CopyItems()
{
    const std::vector<int> rows = SelectedRows();
    if (!rows.empty())
        clipBrd_->CopyItems(*document_, rows, ClipboardItemType(listMode_), projectId_);
}

void TMainFrm::CutItems()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    // Copying comes first because the clipboard reads the items from the document; if it throws,
    // nothing has been removed.
    CopyItems();
    RemoveRows(PlanRemoval(rows, true));
}

void TMainFrm::PasteItems()
{
    PasteOfType(ClipboardItemType(listMode_));
}

// Sections are the only list where this format fits, so the command does nothing in the other two.
void TMainFrm::PasteSectionsWithQuestions()
{
    if (listMode_ == TItemKind::Section)
        PasteOfType(kClipSectionsWithQuestions);
}

// Pastes after the last selected row and keeps three things in step: document, open editors and
// selection. A paste can add rows to the current list and also append questions, and each part is
// reported to the editors separately.
void TMainFrm::PasteOfType(int itemType)
{
    const std::vector<int> rows = SelectedRows();
    const int last = rows.empty() ? -1 : rows.back();
    // Both counts must be taken before the paste, since afterwards the old end of the lists can no
    // longer be told.
    const int before = listMode_ == TItemKind::Question  ? document_->Questions.Count()
                       : listMode_ == TItemKind::Section ? document_->Sections.Count()
                                                         : document_->Messages.Count();
    const int questionsBefore = document_->Questions.Count();
    const TPasteResult pasted = clipBrd_->PasteItems(*document_, last, itemType, projectId_);
    const TPasteSelection selection = PasteSelection(last, before, pasted.Inserted);
    if (pasted.Inserted > 0)
        editors_.ItemsInserted(listMode_, selection.At, pasted.Inserted);
    // Appended questions start at the old count: with 10 questions and 3 appended, the new indexes
    // are 10 to 12.
    if (pasted.QuestionsAppended > 0)
        editors_.ItemsInserted(TItemKind::Question, questionsBefore, pasted.QuestionsAppended);
    if (pasted.Inserted == 0 && pasted.QuestionsAppended == 0)
        return;
    ItemChanged(listMode_, selection.At, true);
    // ItemChanged selects one row only, so the whole pasted range is selected after it.
    SelectRows(selection.First, selection.Last);
}

void TMainFrm::Search()
{
    // The dialog is kept between uses, so it is given the current list and mode on each call.
    searchDlg_->SetList(ListView1, listMode_, document_.get());
    const QRect frame = frameGeometry();
    searchDlg_->move(frame.center() - QPoint(searchDlg_->width() / 2, searchDlg_->height() / 2));
    searchDlg_->show();
    searchDlg_->raise();
    searchDlg_->activateWindow();
}

void TMainFrm::ShowTool()
{
    mainTool_->setVisible(ShowToolActn->isChecked());
}

void TMainFrm::ResetBars()
{
    if (Ask(this, about_.InternalName, kResetQuestion, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    removeToolBar(mainTool_);
    addToolBar(Qt::TopToolBarArea, mainTool_);
    // removeToolBar hides the bar as well as taking it out, and adding it back does not show it.
    mainTool_->show();
}

void TMainFrm::RunProject()
{
    TPreviewFrm preview(this, *document_, settings_, folder_->Path());
    preview.MessageCaption = Q(about_.InternalName);
    preview.move(geometry().center() - preview.rect().center());
    preview.exec();
}

void TMainFrm::EditTestOptions()
{
    // The dialog works on this copy, and the document is touched only after it is accepted.
    TTestProperties properties{document_->Name, document_->Author, document_->Abstract, file_->FileEncoding()};
    bool modified = false;
    if (!testOptionsDlg_->Edit(properties, modified))
        return;
    document_->Name = properties.Name;
    document_->Author = properties.Author;
    document_->Abstract = properties.Abstract;
    file_->SetChanged(file_->Changed() || modified);
    file_->SetFileEncoding(properties.Encoding);
}

void TMainFrm::EditSettings()
{
    // Refills the rows under the new settings without marking the test as changed or moving the
    // selection.
    if (settingsDlg_->exec() == QDialog::Accepted)
        ItemChanged(listMode_, -1, false);
}

void TMainFrm::PaperCopy()
{
    TTestPrintDlg::TServices services;
    services.ProgramFolder = ProgramFolder();
    services.PictureFolder = folder_->Path();
    services.SaveFolder = fs::u8path(DialogStart().toStdString());
    services.Caption = about_.InternalName;
    services.ShowSettings = [this](QWidget& owner) {
        settingsDlg_->ShowPrintPage();
        CentreOnOwner(*settingsDlg_, owner);
        if (settingsDlg_->exec() == QDialog::Accepted)
            ItemChanged(listMode_, -1, false);
    };
    // Without an opener of its own the window leaves services.Open as the print dialog's default.
    if (urlOpener_)
        services.Open = [this](const fs::path& file) {
            urlOpener_(QUrl::fromLocalFile(QString::fromStdString(file.string())));
            return true;
        };
    // The callbacks capture this window, which is also the dialog's parent and outlives the modal
    // exec below.
    TTestPrintDlg dialog(*document_, settings_, std::move(services), this);
    CentreOnOwner(dialog, *this);
    dialog.exec();
}

void TMainFrm::OpenAppUrl()
{
    const QUrl url(Q(desktop::AboutTexts(about_).MakerUrl));
    // The cast gives both branches the type void, as openUrl returns a bool that the conditional
    // could not combine with the opener's result.
    urlOpener_ ? urlOpener_(url) : void(QDesktopServices::openUrl(url));
}

void TMainFrm::MailSupport()
{
    const QUrl site(Q(desktop::AboutTexts(about_).MakerUrl));
    // Only the host of the maker's URL is used, so the mail address follows that URL.
    const QUrl mail("mailto:support@" + site.host());
    urlOpener_ ? urlOpener_(mail) : void(QDesktopServices::openUrl(mail));
}

// Checks for the page first, so a missing help file gives a message with its path.
void TMainFrm::ShowHelp()
{
    const fs::path page = HelpPage(ProgramFolder());
    if (!fs::is_regular_file(page))
        throw Error("Не найден файл справки '" + page.string() + "'");
    if (urlOpener_)
        urlOpener_(QUrl::fromLocalFile(Q(page.string())));
    else
        help_->Open(page);
}

void TMainFrm::ShowAbout()
{
    aboutBox_->exec();
}

void TMainFrm::NewQuestion() { OpenEditor(TItemKind::Question, -1); }
void TMainFrm::NewSection() { OpenEditor(TItemKind::Section, -1); }
void TMainFrm::NewMessage() { OpenEditor(TItemKind::Message, -1); }
void TMainFrm::SwitchQuestions() { SwitchList(TItemKind::Question); }
void TMainFrm::SwitchSections() { SwitchList(TItemKind::Section); }
void TMainFrm::SwitchMessages() { SwitchList(TItemKind::Message); }

}  // namespace zelmora::editor
