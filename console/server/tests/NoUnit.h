#pragma once

#include "console/server/ServerBackEnd.h"

namespace zelmora::console {

// The systemd side with no unit installed, as on a machine where the server runs by hand.
struct NoUnit : ServerBackEnd {
    bool Owns() override { return false; }
    bool Running() override { return false; }
    bool AutoStart() override { return false; }
    void Start() override {}
    void RequestStop() override {}
};

}  // namespace zelmora::console
