#include "console/reports/ResultsTablePage.h"

#include "console/reports/OrderedWork.h"

#include <libxslt/transform.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

namespace zelmora::console {

namespace fs = std::filesystem;

namespace {

// The comment put around a block's rows before it is written out, to cut them from the text.
constexpr std::string_view kRowsMark = "zelmora-results-rows";

// A block of the page written out: the text before its rows, the rows and the text after them.
struct TBlock {
    std::string Head, Rows, Tail;
    int Messages = 0;
    bool Joinable = false;
};

// Where the progress messages of a block came from: one node of the page for them all, and its
// last child at the first message, after which the rows begin.
struct TRowsPlace {
    xmlNode* Parent = nullptr;
    xmlNode* Before = nullptr;
    int Messages = 0;
    bool Scattered = false;

    void Note(xsltTransformContext& context)
    {
        xmlNode* insert = context.insert;
        if (Messages++ == 0) {
            Parent = insert;
            Before = insert != nullptr ? insert->last : nullptr;
        }
        // A node of a variable's value is not on the page.
        Scattered = Scattered || insert == nullptr || insert != Parent || insert->doc != context.output;
    }
};

class TTablePainter {
public:
    TTablePainter(const TResultList& list, const fs::path& styleFile, const xml::XslParams& params,
                  const fs::path& baseFolder)
        : list_(list), style_(xml::CompileStyle(styleFile, kCannotApplyStyle)), params_(params), baseFolder_(baseFolder)
    {
    }

    // The page of results [from, to) in one run.
    std::string Whole(std::size_t from, std::size_t to, const TProgressInc& onProgressInc = {}) const
    {
        const xml::DocPtr doc = TResultsXml::ListDocument(list_, from, to);
        TProgressHook hook;
        if (onProgressInc)
            hook = [&](xsltTransformContext&) { return onProgressInc(); };
        const xml::DocPtr page = RunReportStyle(style_.get(), doc.get(), params_, hook);
        InsertPageBase(page.get(), baseFolder_);
        return SaveReportOutput(page.get(), style_.get());
    }

    // The page of results [from, to) cut at its rows; not joinable when the rows cannot be told.
    TBlock Block(std::size_t from, std::size_t to) const
    {
        const xml::DocPtr doc = TResultsXml::ListDocument(list_, from, to);
        TRowsPlace place;
        const xml::DocPtr page = RunReportStyle(style_.get(), doc.get(), params_, [&](xsltTransformContext& context) {
            place.Note(context);
            return true;
        });
        InsertPageBase(page.get(), baseFolder_);
        TBlock block;
        block.Messages = place.Messages;
        if (place.Scattered || place.Parent == nullptr || static_cast<std::size_t>(place.Messages) != to - from)
            return block;
        const std::string markText(kRowsMark);
        xmlNode* open = xmlNewDocComment(page.get(), BAD_CAST markText.c_str());
        xmlNode* close = xmlNewDocComment(page.get(), BAD_CAST markText.c_str());
        if (place.Before != nullptr)
            xmlAddNextSibling(place.Before, open);
        else if (place.Parent->children != nullptr)
            xmlAddPrevSibling(place.Parent->children, open);
        else
            xmlAddChild(place.Parent, open);
        xmlAddChild(place.Parent, close);
        const std::string text = SaveReportOutput(page.get(), style_.get());
        const std::string mark = "<!--" + markText + "-->";
        const std::size_t first = text.find(mark);
        const std::size_t last = text.rfind(mark);
        if (first == std::string::npos || last == first || text.find(mark, first + mark.size()) != last)
            return block;
        block.Head = text.substr(0, first);
        block.Rows = text.substr(first + mark.size(), last - first - mark.size());
        block.Tail = text.substr(last + mark.size());
        block.Joinable = true;
        return block;
    }

private:
    const TResultList& list_;
    const std::shared_ptr<xsltStylesheet> style_;
    const xml::XslParams& params_;
    const fs::path& baseFolder_;
};

unsigned ThreadsOf(const TTableBlocks& blocks)
{
    return blocks.Threads > 0 ? blocks.Threads : std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

// The page joined from the blocks; nothing when a block turns out not to be joinable. A block after
// the first two that does so has its earlier ones counted already: the single run that follows
// counts them again, and the progress bar stops at its end.
std::optional<std::string> JoinBlocks(const TTablePainter& painter, std::size_t count, TTableBlocks blocks,
                                      const TProgressInc& onProgressInc)
{
    const std::size_t size = blocks.Size;
    const std::size_t blockCount = (count + size - 1) / size;
    const unsigned threads = ThreadsOf(blocks);
    // Item 0 is the check, the first two blocks in one run; item i + 1 is block i.
    TOrderedWork<TBlock> work(blockCount + 1, threads, 2 * threads, [&](std::size_t item) {
        if (item == 0)
            return TBlock{painter.Whole(0, 2 * size), {}, {}, 0, false};
        const std::size_t from = (item - 1) * size;
        return painter.Block(from, std::min(count, from + size));
    });
    const std::string check = work.Take(0).Head;
    TBlock first = work.Take(1);
    TBlock second = work.Take(2);
    if (!first.Joinable || !second.Joinable || first.Head + first.Rows + second.Rows + second.Tail != check)
        return std::nullopt;
    std::string page = std::move(first.Head);
    std::string tail;
    const auto add = [&](TBlock& block) {
        for (int message = 0; message < block.Messages; ++message) {
            if (onProgressInc && !onProgressInc())
                throw Error(kCannotApplyStyle);
        }
        page += block.Rows;
        tail = std::move(block.Tail);
    };
    add(first);
    add(second);
    for (std::size_t item = 3; item <= blockCount; ++item) {
        TBlock block = work.Take(item);
        if (!block.Joinable)
            return std::nullopt;
        add(block);
    }
    page += tail;
    return page;
}

}  // namespace

std::string DrawResultsTable(const TResultList& list, const fs::path& styleFile, const xml::XslParams& params,
                             const fs::path& baseFolder, const TProgressInc& onProgressInc, TTableBlocks blocks)
{
    const TTablePainter painter(list, styleFile, params, baseFolder);
    const std::size_t count = list.Entries.size();
    blocks.Size = std::max<std::size_t>(blocks.Size, 1);
    if (count > 2 * blocks.Size) {
        if (std::optional<std::string> page = JoinBlocks(painter, count, blocks, onProgressInc))
            return std::move(*page);
    }
    return painter.Whole(0, count, onProgressInc);
}

}  // namespace zelmora::console
