#pragma once

#include "platform/Clock.h"
#include "platform/XmlDocument.h"

#include <chrono>
#include <mutex>

namespace zelmora {

// A page document made from the database and kept for a short while, so that a wave of examinees
// opening the same page does not read the database for each of them. Thread-safe.
class TKeptPage {
public:
    // A kept page is handed out for this long after it was made.
    static constexpr std::chrono::milliseconds kKeptFor{1000};
    // Ready: a request for the page that comes now surely finds it still kept.
    static constexpr std::chrono::milliseconds kReadyFor{900};

    // A copy of the kept page when it is still handed out at `now` (a monotonic reading); none
    // otherwise.
    xml::DocPtr CopyIfKept(SteadyPoint now) const;
    bool Ready(SteadyPoint now) const;
    // Keeps a copy of `page`, made at `madeAt`.
    void Keep(const xmlDoc& page, SteadyPoint madeAt);

private:
    mutable std::mutex mutex_;
    xml::DocPtr page_;
    SteadyPoint madeAt_;
};

}  // namespace zelmora
