/*
 * Keeps an edit copy of one section apart from the document. Load fills Name and Pools from the
 * section at Index, the edit calls change that copy and set Changed, and Save builds a fresh
 * section from it and puts it into the document. Calls on rows, count and shuffle work on the pool
 * picked by Current, so Current has to be set before them, and Index before Load. Pools hold
 * zero-based question indexes, while rows and captions show them one-based. Such an index can
 * outlive its question, so Rows and Save drop stale ones before use.
 */
#include "editor/sections/SectEdit.h"

#include "model/Section.h"
#include "model/TestDoc.h"
#include "model/Tools.h"

#include <algorithm>
#include <charconv>
#include <memory>

namespace zelmora::editor {

namespace {

// Indexed by TNode, so the order must match the enum and NodePools. NodeCaption appends the counts
// and the closing bracket.
constexpr std::array<const char*, TSectEdit::kNodeCount> kNodePrefixes = {
    "Любой уровень   (", "Легкий уровень  (", "Средний уровень (", "Сложный уровень ("};

constexpr std::uint32_t kUsedColor = 255;

// The section's pool behind each tree node.
std::array<TSectionPool*, TSectEdit::kNodeCount> NodePools(TSection& section)
{
    // BadPool sits behind the easy node and GoodPool behind the hard one. The order has to follow
    // TNode, or pools would appear under another level's caption.
    return {&section.BasePool, &section.BadPool, &section.MiddlePool, &section.GoodPool};
}

bool Holds(const TIntegerList& list, int value) { return list.IndexOf(value) >= 0; }

}  // namespace

TSectEdit::TSectEdit(TTestDoc& document, int questionOutMode) : document_(document), questionOutMode_(questionOutMode)
{
    for (TPoolEdit& pool : Pools)
        pool.Shuffle = questionOutMode_ == 1;
}

void TSectEdit::Load()
{
    // Needs Index to name an existing section; a new section, at -1, has nothing to load.
    TSection& section = document_.Sections.Items(Index);
    Name = section.Name;
    const auto pools = NodePools(section);
    for (int node = 0; node < kNodeCount; ++node) {
        const TSectionPool& from = *pools[static_cast<std::size_t>(node)];
        Pools[static_cast<std::size_t>(node)] = {from.Indexes, from.RequestedCount, from.Shuffle};
    }
    Changed = false;
}

void TSectEdit::Save()
{
    // Built apart and swapped in only when whole, and the old section's id is read before it goes.
    auto section = std::make_unique<TSection>(&document_.Questions);
    if (Index != -1)
        section->Id = document_.Sections.Items(Index).Id;
    section->Name = Name;
    const auto pools = NodePools(*section);
    for (int node = 0; node < kNodeCount; ++node) {
        TPoolEdit& from = Pools[static_cast<std::size_t>(node)];
        // Cleans the editor's own copy, so the copy and the saved pool hold the same entries
        // afterwards.
        DropStale(from.Indexes);
        *pools[static_cast<std::size_t>(node)] = {from.Indexes, from.Count, from.Shuffle};
    }
    if (Index == -1) {
        section->Index = document_.Sections.Count();
        document_.Sections.Add(std::move(section));
        // From here on the editor stands for an existing section: the next save replaces it
        // instead of appending another.
        Index = document_.Sections.Count() - 1;
    } else {
        section->Index = Index;
        document_.Sections.Replace(Index, std::move(section));
    }
    Changed = false;
}

void TSectEdit::TakeOver(const TSectEdit& other)
{
    // Index and Current are left alone: the caller sets Index itself, and the node on show does
    // not change.
    Name = other.Name;
    Pools = other.Pools;
    Changed = other.Changed;
}

void TSectEdit::DropStale(TIntegerList& list) const
{
    const int questions = document_.Questions.Count();
    // Runs backwards because Delete shifts later entries down. With 4 questions, {5, 6, 1} loses
    // 6, then 5; a forward pass would step over 6 after deleting 5.
    for (int i = list.Count() - 1; i >= 0; --i)
        if (list.Items(i) < 0 || list.Items(i) >= questions)
            list.Delete(i);
}

std::vector<TPoolRow> TSectEdit::Rows()
{
    DropStale(Pool().Indexes);
    std::vector<TPoolRow> rows;
    for (int question : Pool().Indexes)
        rows.push_back({std::to_string(question + 1),
                        HtmlToPlainText(document_.Questions.Items(question).Content.GetText())});
    return rows;
}

std::vector<TPickRow> TSectEdit::PickRows() const
{
    std::vector<TPickRow> rows;
    for (int question = 0; question < document_.Questions.Count(); ++question) {
        if (Holds(Pool().Indexes, question))
            continue;
        // The current pool was ruled out just above, so a hit here comes from one of this editor's
        // other three pools.
        bool used = std::any_of(Pools.begin(), Pools.end(),
                                [&](const TPoolEdit& pool) { return Holds(pool.Indexes, question); });
        // The section being edited counts by this editor's pools only.
        for (int s = 0; s < document_.Sections.Count() && !used; ++s)
            if (s != Index)
                for (const TSectionPool* pool : std::as_const(document_.Sections.Items(s)).Pools())
                    used = used || Holds(pool->Indexes, question);
        rows.push_back({question,
                        std::to_string(question + 1) + ": " +
                            HtmlToPlainText(document_.Questions.Items(question).Content.GetText()),
                        used ? kUsedColor : 0u});
    }
    return rows;
}

void TSectEdit::AddQuestions(const std::vector<int>& questions)
{
    Changed = true;
    for (int question : questions)
        Pool().Indexes.Add(question);
}

void TSectEdit::RemoveAt(int row)
{
    Changed = true;
    Pool().Indexes.Delete(row);
}

void TSectEdit::MoveEntry(int from, int to)
{
    Pool().Indexes.Move(from, to);
    Changed = true;
}

void TSectEdit::SetName(std::string name)
{
    Name = std::move(name);
    Changed = true;
}

void TSectEdit::SetShuffle(bool shuffle)
{
    Pool().Shuffle = shuffle;
    Changed = true;
}

void TSectEdit::SetCount(int count)
{
    Pool().Count = count;
    Changed = true;
}

int TSectEdit::CountForLimit(bool limited) const
{
    if (!limited)
        return 0;
    // The limit starts at the whole pool, so 3 rows give 3. An empty pool gives 1, since a count
    // of 0 stands for no limit.
    return Pool().Indexes.Empty() ? 1 : Pool().Indexes.Count();
}

int TSectEdit::ParseCount(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that is no digit, so "12a" leaves ptr short of the
    // end and gives 0. Empty text and a number too large for int fail through ec.
    return ec == std::errc() && ptr == end ? value : 0;
}

THintLines TSectEdit::RowHint(int row, int sectEditHint, const std::string& cellText, int textWidth,
                              int columnWidth) const
{
    THintLines lines;
    if (row < 0 || row >= Pool().Indexes.Count())
        return lines;
    // The entry may name a question deleted since Rows last ran, hence the range check before the
    // document is read.
    const int question = Pool().Indexes.Items(row);
    if (sectEditHint == 2) {
        if (question >= 0 && question < document_.Questions.Count())
            QuestionHint(lines, document_.Questions.Items(question));
    } else {
        CellHint(lines, cellText, textWidth, columnWidth);
    }
    return lines;
}

std::string TSectEdit::NodeCaption(int node) const
{
    const TPoolEdit& pool = Pools[static_cast<std::size_t>(node)];
    return std::string(kNodePrefixes[static_cast<std::size_t>(node)]) +
           std::to_string(EffectiveCount(pool.Indexes, pool.Count)) + "/" + std::to_string(pool.Indexes.Count()) + ")";
}

std::string TSectEdit::Caption() const
{
    return Index == -1 ? std::string("Новая секция") : "Секция №" + std::to_string(Index + 1);
}

bool TSectEdit::CanPrevious() const { return Index >= 1; }

bool TSectEdit::CanNext() const { return Index != -1 && Index < document_.Sections.Count() - 1; }

}  // namespace zelmora::editor
