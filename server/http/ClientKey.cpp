/*
 * Parses the address to bytes and prints it back, so that different spellings of one IPv6 network
 * give one key.
 */
#include "server/http/ClientKey.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace zelmora::http {

std::string ClientKey(std::string_view address)
{
    const std::string text(address);
    in6_addr v6{};
    if (text.find(':') == std::string::npos || ::inet_pton(AF_INET6, text.c_str(), &v6) != 1)
        return text;
    char written[INET6_ADDRSTRLEN] = {};
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        in_addr v4{};
        // The last four of the sixteen bytes are the IPv4 address, already in network order.
        std::memcpy(&v4, &v6.s6_addr[12], sizeof v4);
        return ::inet_ntop(AF_INET, &v4, written, sizeof written) != nullptr ? std::string(written) : text;
    }
    // Clearing the host half turns both 2001:db8:0:1::5 and 2001:db8:0:1::9 into 2001:db8:0:1::.
    std::memset(&v6.s6_addr[8], 0, 8);
    return ::inet_ntop(AF_INET6, &v6, written, sizeof written) != nullptr ? std::string(written) + "/64" : text;
}

}  // namespace zelmora::http
