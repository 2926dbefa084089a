#pragma once

#include "model/MarkProfile.h"

#include <memory>
#include <vector>

namespace zelmora {

// The mark profiles of a document (owning); the first is the run's profile. An empty entry is
// allowed and means "no profile".
class TMarkProfileList {
public:
    int Add(std::unique_ptr<TMarkProfile> profile);
    int Count() const { return static_cast<int>(profiles_.size()); }
    // May be null.
    TMarkProfile* Items(int index) const;
    void Clear() { profiles_.clear(); }

private:
    std::vector<std::unique_ptr<TMarkProfile>> profiles_;
};

}  // namespace zelmora
