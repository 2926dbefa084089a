/*
 * Turns a clock reading into the GMT date text of HTTP headers by splitting it into UTC calendar
 * parts and printing them with fixed English names.
 */
#include "server/http/HttpDate.h"

#include <cstdio>
#include <ctime>

namespace zelmora::http {

std::string FormatHttpDate(TimePoint at)
{
    // Names fixed in English whatever the locale, as HTTP demands.
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    // tm_year counts from 1900 and tm_mon from 0, so 94 and 10 print as 1994 and Nov.
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[parts.tm_wday], parts.tm_mday,
                  kMonths[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

}  // namespace zelmora::http
