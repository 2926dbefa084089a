#pragma once

#include "editor/checks/ListHints.h"
#include "model/IntegerList.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zelmora {
class TTestDoc;
}

namespace zelmora::editor {

// One pool as the section editor holds it until it saves.
struct TPoolEdit {
    TIntegerList Indexes;
    // 0 or less, or more than the pool holds, draws the whole pool.
    int Count = 0;
    bool Shuffle = true;
};

// A row of the question picker: a question not in the current pool yet.
struct TPickRow {
    int Question = 0;
    std::string Text;
    // Red when some pool of this editor or of another section already uses the question.
    std::uint32_t Color = 0;
};

// A row of the current pool's list.
struct TPoolRow {
    std::string Number;
    std::string Text;
};

// The decisions of the section editor: its copy of one section's name and four pools, what the
// window shows of them and what a save writes into the document.
class TSectEdit {
public:
    // The tree nodes in their order: any level, the easy, the middle and the hard level.
    enum TNode { kBaseNode = 0, kBadNode = 1, kMiddleNode = 2, kGoodNode = 3 };
    static constexpr int kNodeCount = 4;

    // questionOutMode 1 makes new pools draw at random.
    TSectEdit(TTestDoc& document, int questionOutMode);

    int Index = -1;
    bool Changed = false;
    std::string Name;
    std::array<TPoolEdit, kNodeCount> Pools;
    // The node whose pool the list shows.
    int Current = kBaseNode;

    TPoolEdit& Pool() { return Pools[static_cast<std::size_t>(Current)]; }
    const TPoolEdit& Pool() const { return Pools[static_cast<std::size_t>(Current)]; }

    // Copies the section at Index; clears Changed.
    void Load();
    // Writes the copy into the document: a new section is appended and takes its index, an existing
    // one is replaced in place and keeps its id. Clears Changed.
    void Save();
    // Takes over another editor's unsaved state, its Changed flag included.
    void TakeOver(const TSectEdit& other);

    // The rows of the current pool. Entries naming questions the document no longer holds are dropped
    // first: the main window may have deleted questions while this copy was open.
    std::vector<TPoolRow> Rows();
    std::vector<TPickRow> PickRows() const;
    void AddQuestions(const std::vector<int>& questions);
    void RemoveAt(int row);
    void MoveEntry(int from, int to);

    void SetName(std::string name);
    void SetShuffle(bool shuffle);
    void SetCount(int count);
    // The count the limit box shows after its tick changes: 0 cleared, else the rows or 1 when none.
    int CountForLimit(bool limited) const;
    // The box's text as a count; text that is no number counts 0.
    static int ParseCount(const std::string& text);

    // The hint over a cell of the current pool's list: the question's own at hint level 2, otherwise
    // the cell's text when its column cuts it off. None over no row.
    THintLines RowHint(int row, int sectEditHint, const std::string& cellText, int textWidth, int columnWidth) const;

    std::string NodeCaption(int node) const;
    std::string Caption() const;
    bool CanPrevious() const;
    bool CanNext() const;
    static bool CanDelete(int row) { return row >= 0; }
    static bool CanUp(int row) { return row >= 1; }
    static bool CanDown(int row, int rows) { return row >= 0 && row < rows - 1; }

private:
    void DropStale(TIntegerList& list) const;

    TTestDoc& document_;
    int questionOutMode_;
};

}  // namespace zelmora::editor
