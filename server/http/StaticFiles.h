#pragma once

#include "server/http/HttpRequest.h"
#include "server/http/HttpResponse.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace zelmora::http {

// The files a browser may fetch besides the commands: the pictures, sounds and films of the tests
// under "/cache/" and what the current style's pages load (style, script, pictures, fonts) under
// "/style/" or straight under "/". The tests themselves, the style sheets and every other kind of
// file are never served: the test storage holds the right answers. A request never reaches a file
// outside those two folders: "\" counts as "/", "." and ".." are resolved, a path that climbs out
// of its folder, a symbolic link and a control character all read as "no file".
class StaticFiles {
public:
    StaticFiles(std::filesystem::path cacheFolder, std::filesystem::path styleFolder);

    // The file that a decoded request path names, looked up exactly first and then without regard
    // to letter case (stored tests come from Windows); nothing when there is no such file or its
    // kind, told by the extension of its name on disk, is not served from that folder.
    std::optional<std::filesystem::path> Resolve(std::string_view documentPath) const;

    // Puts the file of the request's path into the response; false when there is none, so that
    // the caller answers with its own "not found" page.
    bool Serve(const HttpRequest& request, HttpResponse& response) const;

private:
    std::filesystem::path cacheFolder_;
    std::filesystem::path styleFolder_;
};

}  // namespace zelmora::http
