#pragma once

#include "editor/main/EditInterfaces.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace zelmora::editor {

// The main window's item editors: owns them, keeps at most one open editor per item, and keeps their
// indexes pointing at their items while items are inserted into and deleted from the document.
//
// The registry owns every editor it was given. A closing editor only hides itself (IsOpen false); the
// registry frees hidden editors on the next Register or ReleaseClosed, or at once through Release. An
// editor must not have itself released from inside one of its own calls: the release has to wait for the
// event loop, as the window is destroyed with it.
class TEditorRegistry {
public:
    TEditorRegistry() = default;
    TEditorRegistry(const TEditorRegistry&) = delete;
    TEditorRegistry& operator=(const TEditorRegistry&) = delete;
    ~TEditorRegistry();

    // The open editor of the item, or nullptr. Hidden editors are passed over: they are on their way out
    // and must not be focused again.
    IEditFrom* Find(TItemKind kind, int index) const;

    // Frees the hidden editors, gives the new editor its index and takes it over. Throws when no editor
    // was made, or when an open editor already edits the same existing item (index >= 0).
    IEditFrom& Register(std::unique_ptr<IEditFrom> editor, int index);

    // Frees an editor that closed itself; an editor the registry does not hold is ignored.
    void Release(const IEditFrom& editor);
    void ReleaseClosed();

    // An editor counts as changed when it is open and modified.
    bool AnyModified() const;
    // Saves every open modified editor into the document; the windows stay open.
    void SaveModified();
    // Closes every open editor without saving, then frees them all.
    void CloseAll();

    // count items of kind were inserted at index at: the editors of the items from at on follow them.
    void ItemsInserted(TItemKind kind, int at, int count = 1);
    // count items of kind were deleted from index at: their editors are closed without saving and freed,
    // the editors of the items after them follow them down.
    void ItemsDeleted(TItemKind kind, int at, int count = 1);

    std::size_t Count() const { return editors_.size(); }

private:
    std::vector<std::unique_ptr<IEditFrom>> editors_;
};

}  // namespace zelmora::editor
