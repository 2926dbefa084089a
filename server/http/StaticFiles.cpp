#include "server/http/StaticFiles.h"

#include "platform/FileNames.h"
#include "server/http/DocumentPath.h"
#include "server/http/MimeTypes.h"

#include <vector>

namespace zelmora::http {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCachePrefix = "/cache/";
constexpr std::string_view kStylePrefix = "/style/";

// The segments of a relative path with "/" and "\" as separators, "." dropped and ".." resolved;
// nothing when ".." would climb above the start.
std::optional<std::vector<std::string>> NormalisedSegments(std::string_view relative)
{
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = relative.size();
        const std::string_view segment = relative.substr(start, end - start);
        if (segment == "..") {
            if (segments.empty())
                return std::nullopt;
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.emplace_back(segment);
        }
        start = end + 1;
    }
    return segments;
}

bool IsMedia(std::string_view type)
{
    return type.starts_with("image/") || type.starts_with("audio/") || type.starts_with("video/");
}

// What a page of the style loads. The style sheets themselves stay on the server: they hold the
// page logic, and nothing a browser needs.
bool IsStyleAsset(std::string_view type)
{
    return type.starts_with("image/") || type.starts_with("font/") || type.starts_with("text/css;") ||
           type.starts_with("text/javascript;");
}

}  // namespace

StaticFiles::StaticFiles(fs::path cacheFolder, fs::path styleFolder)
    : cacheFolder_(std::move(cacheFolder)), styleFolder_(std::move(styleFolder))
{
}

std::optional<fs::path> StaticFiles::Resolve(std::string_view documentPath) const
{
    const DocumentParts parts = SplitDocument(documentPath);
    std::string_view folder = parts.folder;
    const fs::path* root = &styleFolder_;
    bool (*servable)(std::string_view) = IsStyleAsset;
    if (folder.starts_with(kCachePrefix)) {
        root = &cacheFolder_;
        servable = IsMedia;
        folder.remove_prefix(kCachePrefix.size());
    } else if (folder.starts_with(kStylePrefix)) {
        folder.remove_prefix(kStylePrefix.size());
    }
    const auto segments = NormalisedSegments(std::string(folder) + "/" + parts.name);
    if (!segments || segments->empty())
        return std::nullopt;

    // Every step is looked up in the folder reached so far and may not be a link, so no name can
    // lead out of the root, however it is spelt.
    fs::path current = *root;
    for (std::size_t i = 0; i < segments->size(); ++i) {
        const auto found = FindInFolderNoCase(current, (*segments)[i]);
        if (!found)
            return std::nullopt;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(*found, error);
        const bool last = i + 1 == segments->size();
        if (error || status.type() != (last ? fs::file_type::regular : fs::file_type::directory))
            return std::nullopt;
        current = *found;
    }
    // Judged by the name found on disk, so that no spelling of a request turns a test's own file
    // or a sheet into a picture.
    if (!servable(MimeTypeFor(current.filename().string())))
        return std::nullopt;
    return current;
}

bool StaticFiles::Serve(const HttpRequest& request, HttpResponse& response) const
{
    auto file = Resolve(request.Path());
    if (!file)
        return false;
    response.SendFile(std::move(*file));
    // A picture opened on its own (an SVG holds scripts) runs nothing in the server's pages' origin,
    // and no browser takes a file for anything but its type.
    response.SetHeader("X-Content-Type-Options", "nosniff");
    if (request.Path().starts_with(kCachePrefix))
        response.SetHeader("Content-Security-Policy", "sandbox; default-src 'none'; img-src 'self'; media-src 'self'");
    return true;
}

}  // namespace zelmora::http
