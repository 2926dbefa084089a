#pragma once

#include "platform/Clock.h"

#include <string>

namespace zelmora::http {

// A point in time as HTTP headers carry it: "Sun, 06 Nov 1994 08:49:37 GMT".
std::string FormatHttpDate(TimePoint at);

}  // namespace zelmora::http
