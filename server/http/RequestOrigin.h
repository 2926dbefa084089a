#pragma once

#include "server/http/HttpRequest.h"

namespace zelmora::http {

// Whether the browser says that a request was sent by a page of another site: by Sec-Fetch-Site
// when the request has it ("same-origin" and "none", a typed address or a bookmark, pass), else
// by Origin, else by Referer, whose host[:port] must then be the Host the request was sent to.
// A request that names no origin at all (an old browser, a script) passes.
bool ComesFromOtherSite(const HttpRequest& request);

}  // namespace zelmora::http
