/*
 * Blocks SIGTERM and SIGINT in the calling thread and later collects one with sigwait, which needs
 * both blocked first, or their default action would end the process.
 */
#include "server/host/StopSignals.h"

#include <csignal>
#include <pthread.h>

namespace zelmora::host {

namespace {

sigset_t StopSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

}  // namespace

void StopSignals::Block()
{
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int StopSignals::Wait()
{
    const sigset_t set = StopSet();
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    return signal;
}

}  // namespace zelmora::host
