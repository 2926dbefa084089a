#pragma once

#include <string>
#include <string_view>

namespace zelmora::http {

// The key under which the limits count a client address: an IPv4 address as it is, an IPv6
// address by its /64 network ("2001:db8:0:1::/64"), which one client usually holds whole, and an
// IPv4 address written as IPv6 ("::ffff:10.0.0.1") as the IPv4 address. Anything else is kept as
// given.
std::string ClientKey(std::string_view address);

}  // namespace zelmora::http
