#pragma once

#include <cstdint>
#include <exception>

namespace zelmora::editor {

// The kinds of items an editor window edits; the numbers are the main window's list modes.
enum class TItemKind : std::uint8_t { Question = 0, Section = 1, Message = 2 };

// Raised by an editor's save when the author, asked before something would be lost, chose to go on
// editing: whatever asked for the save stops without a message, the window stays open and nothing
// is written.
class ESaveDeclined : public std::exception {
public:
    const char* what() const noexcept override { return "the author chose to go on editing"; }
};

// What the main window asks of an item editor, whatever its class.
class IEditFrom {
public:
    virtual ~IEditFrom() = default;

    // Closes without saving and without asking.
    virtual void CloseEditor() = 0;
    // Saves the item into the document, then closes without asking.
    virtual void SaveAndClose() = 0;
    // Saves the item into the document and reports it through IEditHost::ItemChanged; the window stays
    // open. Raises ESaveDeclined when the author chose to go on editing instead.
    virtual void Save() = 0;
    // The window is visible; a closed editor stays hidden until it is freed.
    virtual bool IsOpen() const = 0;
    // The window holds changes not yet saved into the document.
    virtual bool IsModified() const = 0;
    virtual TItemKind GetKind() const = 0;
    // The 0-based index of the item in the document's list of its kind; -1 until a new item is first saved.
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int index) = 0;
};

// What an item editor asks of the main window. A view only: it never keeps an editor alive.
class IEditHost {
public:
    virtual void ItemChanged(TItemKind kind, int index, bool modified) = 0;
    // The editor of the item, or nullptr when none edits it.
    virtual IEditFrom* FindEditor(TItemKind kind, int index) = 0;
    // Opens a new editor without looking for one of the same item; callers that must not duplicate it
    // ask FindEditor first.
    virtual void OpenEditor(TItemKind kind, int index) = 0;

protected:
    ~IEditHost() = default;
};

}  // namespace zelmora::editor
