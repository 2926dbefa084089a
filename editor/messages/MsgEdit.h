#pragma once

#include "model/IntegerList.h"
#include "model/TestMessage.h"

#include <functional>
#include <string>
#include <vector>

namespace zelmora {
class TTestDoc;
}

namespace zelmora::editor {

// The decisions of the message editor: its copy of one result message's kind, targets and result
// classes, what the window's fields and pickers show of them, and what a save writes into the document.
class TMsgEdit {
public:
    static constexpr int kResultCount = 3;

    explicit TMsgEdit(TTestDoc& document) : document_(document) {}

    int Index = -1;
    bool Changed = false;
    TMessageTarget Kind = TMessageTarget::Sections;
    // 0-based section or question indexes; empty means every one.
    TIntegerList Targets;
    // Result classes 0-2; empty means any result.
    TIntegerList Results;

    // Whether Index names a message the document holds.
    bool Stored() const;
    // Copies the message at Index and returns its text. An index the document no longer holds (the main
    // window deleted messages meanwhile) makes this a new message. Clears Changed.
    std::string Load();
    // Reads the text first, as it may fail, and only then puts a whole new message in place of the one
    // at Index, or appends it (taking its index) when Index names none. A failure leaves the document as
    // it was. Clears Changed.
    void Save(const std::function<std::string()>& readText);
    // Takes over another editor's unsaved kind, targets and results, its Changed flag included.
    void TakeOver(const TMsgEdit& other);

    // A new kind empties the targets: they counted the other list.
    void SetKind(TMessageTarget kind);
    void SetTargets(const std::vector<int>& targets);
    void SetResults(const std::vector<int>& results);

    // Edit1: the 1-based numbers joined by "," or "Все". Targets the document no longer holds are
    // dropped first.
    std::string TargetsText();
    // Edit2: the result-class names joined by "," or "Любой".
    std::string ResultsText() const;

    std::string TargetPickerCaption() const;
    // The rows of the target picker: every section or question of the document, in order.
    std::vector<std::string> TargetRows() const;
    static std::vector<std::string> ResultRows();

    std::string Caption() const;
    bool CanPrevious() const { return Index >= 1; }
    bool CanNext() const;

private:
    int TargetCount() const;
    void DropStaleTargets();

    TTestDoc& document_;
};

}  // namespace zelmora::editor
