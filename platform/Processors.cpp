/*
 * Counts the calling thread's affinity mask, falling back to the standard library's figure.
 */
#include "platform/Processors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace zelmora {

unsigned UsableProcessors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
    // hardware_concurrency may return 0 when the count is unknown, hence the floor.
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace zelmora
