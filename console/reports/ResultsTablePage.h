#pragma once

#include "console/core/ResultsXml.h"
#include "console/reports/ReportTransform.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace zelmora::console {

// How the results table page is cut up: results per block, and threads (0: as many as the machine
// has cores, at most four).
struct TTableBlocks {
    std::size_t Size = 500;
    unsigned Threads = 0;
};

// The results table page, the same as the report sheet makes of the whole list in one run, in a
// fraction of the time and memory: the sheet draws the list a block of results at a time on
// several threads, and the rows of the blocks are joined in order between the head of the first
// block and the tail of the last. The rows of a block are what the sheet puts, beside each other,
// where its "progress-inc" message of each result comes from. A sheet that draws the results
// otherwise (one message per result missing, rows depending on other results, a head or tail that
// counts them) is caught by a check of the first two blocks against a single run over both, and then
// runs over the whole list at once. `onProgressInc` is called on the calling thread, once per
// message, in the order of the results; false stops the work and raises Error(kCannotApplyStyle).
std::string DrawResultsTable(const TResultList& list, const std::filesystem::path& styleFile,
                             const xml::XslParams& params, const std::filesystem::path& baseFolder,
                             const TProgressInc& onProgressInc = {}, TTableBlocks blocks = {});

}  // namespace zelmora::console
