/*
 * Merges posted values into a list kept under the session id until Take moves it out or Forget
 * drops it.
 */
#include "server/RegInputs.h"

#include "platform/Utf8Text.h"

#include <algorithm>

namespace zelmora {

void TRegInputs::Remember(const std::string& sessionId, std::vector<TRegInput> posted)
{
    std::vector<TRegInput>& kept = inputs_[sessionId];
    for (TRegInput& input : posted) {
        // Values already added from this same post are searched too, so of two fields named alike
        // in one post the later wins.
        const auto older = std::find_if(kept.begin(), kept.end(),
                                        [&input](const TRegInput& each) { return SameTextNoCase(each.Name, input.Name); });
        if (older != kept.end())
            older->Value = std::move(input.Value);
        else
            kept.push_back(std::move(input));
    }
}

std::vector<TRegInput> TRegInputs::Take(std::string_view sessionId)
{
    const auto found = inputs_.find(std::string(sessionId));
    // An unknown session gives an empty list and gets no entry.
    if (found == inputs_.end())
        return {};
    std::vector<TRegInput> taken = std::move(found->second);
    inputs_.erase(found);
    return taken;
}

void TRegInputs::Forget(std::string_view sessionId) { inputs_.erase(std::string(sessionId)); }

}  // namespace zelmora
