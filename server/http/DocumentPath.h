#pragma once

#include <string>
#include <string_view>

namespace zelmora::http {

// A request path cut at its last "/": the folder keeps that "/", the name is the rest.
struct DocumentParts {
    std::string folder;
    std::string name;
};

// "/cache/T/a.png" gives ("/cache/T/", "a.png"); "/home" gives ("/", "home"); a path without
// "/" is all name.
DocumentParts SplitDocument(std::string_view path);

}  // namespace zelmora::http
