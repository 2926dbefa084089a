#pragma once

#include "editor/main/EditInterfaces.h"

#include <QKeySequence>
#include <QMainWindow>

#include <exception>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QToolBar;

namespace zelmora {
class TTestDoc;
}

namespace zelmora::editor {

class TEditorSettings;
class ITextSizeView;

// An editor window of one item of the document: runs its commands showing their errors, keeps its
// placement, asks about unsaved changes on closing, switches and resets its tool bars, opens new
// editors of its kind and deletes its item.
class TItemEditFrm : public QMainWindow, public IEditFrom {
    Q_OBJECT
public:
    void CloseEditor() override;
    void SaveAndClose() override;
    bool IsOpen() const override;
    TItemKind GetKind() const override { return kind_; }
    void SetIndex(int index) override;
    // Restores the window's placement as it first shows.
    void setVisible(bool visible) override;

    // The item commands of every editor, in its File menu.
    QAction* NewActn = nullptr;
    QAction* SaveActn = nullptr;
    QAction* DelActn = nullptr;
    QAction* CloseActn = nullptr;
    QAction* SaveCloseActn = nullptr;

protected:
    // Everything given stays with the caller and must outlive the window; placement is the window's
    // name and its section in the layout file, changedQuestion what closing asks about unsaved changes.
    TItemEditFrm(TTestDoc& document, IEditHost& host, TEditorSettings& settings, std::string internalName,
                 TItemKind kind, const char* placement, const char* changedQuestion);

    // The item's index as the window's logic keeps it.
    virtual int& ItemIndex() = 0;
    // Shows the item's state in the commands and the caption.
    virtual void UpdateCommands() = 0;
    // Fills the window from the item when it is first shown, after its placement is restored.
    virtual void Shown() = 0;
    // Closes the windows that work for this one (the symbol table) before it closes or opens another.
    virtual void CloseHelpers() {}
    // Puts the tool bars back where a new window has them; the main bar alone sits on the top by default.
    virtual void PlaceBars();
    // Runs each time the window becomes the active one, before the text size is applied.
    virtual void Activated() { UpdateCommands(); }
    // The browser that shows the item's text in the settings' text size; none when the window has none.
    virtual ITextSizeView* TextSizeView() { return nullptr; }

    // Makes the item commands; with keys, New, Save, Delete and Save and close get their shortcuts.
    void MakeItemCommands(bool keys);
    template <class Frm>
    QAction* MakeAction(const char* name, const QString& caption, const QKeySequence& shortcut,
                        void (Frm::*command)())
    {
        return AddCommand(name, caption, shortcut, [this, command] { (static_cast<Frm*>(this)->*command)(); });
    }
    // The action that shows or hides `bar`; the bars are listed in the tool bar menu in this order.
    QAction* BarSwitch(QToolBar& bar, const char* name, const QString& caption);
    // The action that asks and then puts every bar back, last in the tool bar menu.
    QAction* BarReset(const char* name);

    template <class Frm>
    void Run(void (Frm::*command)())
    {
        Run([this, command] { (static_cast<Frm*>(this)->*command)(); });
    }
    void Run(const std::function<void()>& command);
    void ShowError(const std::exception& error);

    // False when the author cancels; Yes saves first.
    bool AskSaveChanges();
    // Before the window turns to another item: false when the author stays, asked about the changes.
    bool MayLeaveItem();
    // The editor of the item at index, when another window of this class edits it.
    template <class Frm>
    Frm* OtherEditor(int index)
    {
        auto* other = dynamic_cast<Frm*>(host_.FindEditor(kind_, index));
        return other == this ? nullptr : other;
    }
    void NewItem();
    // Deletes the item from the document, the editors of the later items moving down with them, and closes.
    void DeleteItem();
    void CloseWindow();

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QMenu* createPopupMenu() override;

    TTestDoc& document_;
    IEditHost& host_;
    TEditorSettings& settings_;
    std::string internalName_;
    bool noPrompt_ = false;
    bool showing_ = false;  // widgets being filled from the logic, not edited

private:
    QAction* AddCommand(const char* name, const QString& caption, const QKeySequence& shortcut,
                        std::function<void()> command);
    void ResetBars();

    TItemKind kind_;
    const char* placement_;
    const char* changedQuestion_;
    std::vector<QToolBar*> bars_;
    std::vector<QAction*> barSwitches_;
    QAction* barReset_ = nullptr;
};

}  // namespace zelmora::editor
