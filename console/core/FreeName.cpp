/*
 * Splits a base name into a stem and its trailing digits, then counts those digits up as text
 * until the caller's predicate accepts the joined name.
 */
#include "console/core/FreeName.h"

namespace zelmora::console {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number one above `digits`, at least as wide.
std::string Next(std::string digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return digits;
        }
        *it = '0';
    }
    // Each digit was a 9 and is now 0: "99" has become "00", and the carry makes it "100".
    return "1" + digits;
}

}  // namespace

std::string FreeName(const std::string& base, const std::function<bool(const std::string&)>& isFree)
{
    std::size_t stemLength = base.size();
    while (stemLength > 0 && IsDigit(base[stemLength - 1]))
        --stemLength;
    const std::string stem = base.substr(0, stemLength);
    std::string number = stemLength < base.size() ? base.substr(stemLength) : "1";
    // The base's own number is tried first, so a free base that ends in digits comes back
    // unchanged.
    while (!isFree(stem + number))
        number = Next(std::move(number));
    return stem + number;
}

}  // namespace zelmora::console
