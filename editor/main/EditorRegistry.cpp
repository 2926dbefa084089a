/*
 * Keeps the item editors in one vector and finds them by the kind and index each editor reports
 * itself. Closing only hides an editor, so hidden entries stay until a later sweep, and lookups
 * and the checks for changes pass over them. Inserted and deleted items renumber the remaining
 * editors through SetIndex.
 */
#include "editor/main/EditorRegistry.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <stdexcept>
#include <string>

namespace zelmora::editor {

namespace {

// The range is half-open, and callers pass INT_MAX as its end to mean all later items. An unsaved
// new item has index -1 and stays outside, since the callers' ranges start at 0 or above.
bool IsOf(const IEditFrom& editor, TItemKind kind, int from, int to)
{
    const int index = editor.GetIndex();
    return editor.GetKind() == kind && index >= from && index < to;
}

}  // namespace

TEditorRegistry::~TEditorRegistry() = default;

IEditFrom* TEditorRegistry::Find(TItemKind kind, int index) const
{
    for (const auto& editor : editors_)
        if (editor->IsOpen() && editor->GetKind() == kind && editor->GetIndex() == index)
            return editor.get();
    return nullptr;
}

IEditFrom& TEditorRegistry::Register(std::unique_ptr<IEditFrom> editor, int index)
{
    if (!editor)
        throw std::runtime_error("Форма редактора не поддерживает IEditFrom");
    ReleaseClosed();
    // Index -1 skips this check, so several new items can be edited at once.
    if (index >= 0 && Find(editor->GetKind(), index))
        throw std::logic_error("cannot register a second editor of item '" +
                               std::to_string(static_cast<int>(editor->GetKind())) + ":" + std::to_string(index) + "'");
    editor->SetIndex(index);
    editors_.push_back(std::move(editor));
    return *editors_.back();
}

// Matches by address and destroys the editor, so the caller's reference dangles afterwards.
void TEditorRegistry::Release(const IEditFrom& editor)
{
    std::erase_if(editors_, [&](const auto& held) { return held.get() == &editor; });
}

void TEditorRegistry::ReleaseClosed()
{
    std::erase_if(editors_, [](const auto& editor) { return !editor->IsOpen(); });
}

bool TEditorRegistry::AnyModified() const
{
    return std::any_of(editors_.begin(), editors_.end(),
                       [](const auto& editor) { return editor->IsOpen() && editor->IsModified(); });
}

void TEditorRegistry::SaveModified()
{
    // Saving reports to the main window, which may look editors up meanwhile; the list itself is not changed.
    for (const auto& editor : editors_)
        if (editor->IsOpen() && editor->IsModified())
            editor->Save();
}

void TEditorRegistry::CloseAll()
{
    // Taken out first so that an editor looking others up while it closes finds none half gone.
    auto closing = std::move(editors_);
    // The editors are destroyed when closing goes out of scope, after the open ones were told to
    // close.
    editors_.clear();
    for (const auto& editor : closing)
        if (editor->IsOpen())
            editor->CloseEditor();
}

// With at 2 and count 3, the editor of item 2 moves to 5 and that of item 1 stays.
void TEditorRegistry::ItemsInserted(TItemKind kind, int at, int count)
{
    if (at < 0 || count <= 0)
        return;
    for (const auto& editor : editors_)
        if (IsOf(*editor, kind, at, INT_MAX))
            editor->SetIndex(editor->GetIndex() + count);
}

// With at 2 and count 2, the editors of items 2 and 3 go and that of item 5 moves to 3.
void TEditorRegistry::ItemsDeleted(TItemKind kind, int at, int count)
{
    if (at < 0 || count <= 0)
        return;
    // The editors of the deleted items would save over whatever item took their place.
    const auto gone = std::stable_partition(editors_.begin(), editors_.end(),
                                            [&](const auto& editor) { return !IsOf(*editor, kind, at, at + count); });
    std::vector<std::unique_ptr<IEditFrom>> closing(std::make_move_iterator(gone),
                                                    std::make_move_iterator(editors_.end()));
    // The tail now holds null pointers and must go before the loop below dereferences the list.
    // Renumbering also comes before closing, so a lookup made by a closing editor sees the new
    // indexes.
    editors_.erase(gone, editors_.end());
    for (const auto& editor : editors_)
        if (IsOf(*editor, kind, at + count, INT_MAX))
            editor->SetIndex(editor->GetIndex() - count);
    for (const auto& editor : closing)
        if (editor->IsOpen())
            editor->CloseEditor();
}

}  // namespace zelmora::editor
