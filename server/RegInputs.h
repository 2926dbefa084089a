#pragma once

#include "server/SelfRegistration.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelmora {

// The register form's values remembered for each HTTP session, so that a refused form comes back
// with what was typed. A session sees only its own values, the latest post winning; they go when
// the register page has shown them, when the registration succeeds, or with the session.
//
// Not thread-safe: the server uses it under its request lock.
class TRegInputs {
public:
    // Keeps the values of one post, each replacing an older value of the same field name (letter
    // case ignored).
    void Remember(const std::string& sessionId, std::vector<TRegInput> posted);
    // Hands the session's values over to the register page; none are kept.
    std::vector<TRegInput> Take(std::string_view sessionId);
    void Forget(std::string_view sessionId);

    std::size_t SessionCount() const { return inputs_.size(); }

private:
    std::unordered_map<std::string, std::vector<TRegInput>> inputs_;
};

}  // namespace zelmora
