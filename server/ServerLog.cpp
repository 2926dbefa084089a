/*
 * Writes each line under the mutex and flushes it with std::endl.
 */
#include "server/ServerLog.h"

#include <ostream>

namespace zelmora {

void TServerLog::Line(std::string_view text)
{
    std::lock_guard lock(mutex_);
    out_ << "relaybrook: " << text << std::endl;
}

}  // namespace zelmora
