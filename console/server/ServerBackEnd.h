#pragma once

namespace zelmora::console {

// One way the server can run: as the systemd unit, or as a plain process.
class ServerBackEnd {
public:
    virtual ~ServerBackEnd() = default;

    // Whether the server of this program folder runs this way at all.
    virtual bool Owns() = 0;
    virtual bool Running() = 0;
    // Whether the server starts by itself with the system.
    virtual bool AutoStart() = 0;
    virtual void Start() = 0;
    // Raises, saying what to do instead, when Start could not start the server as it must run;
    // asked before the server is stopped, so that it is never left down.
    virtual void CheckCanStart() {}
    // Asks the server to end and returns without waiting for it.
    virtual void RequestStop() = 0;
};

}  // namespace zelmora::console
