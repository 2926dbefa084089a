/*
 * Looks up a file name's last extension by scanning a fixed table from the top. Keys are lower
 * case and carry no dot; a new row must follow suit, or the lowered extension never equals it. The
 * array's size has to grow with the rows.
 */
#include "server/http/MimeTypes.h"

#include "platform/Utf8Text.h"

#include <array>
#include <utility>

namespace zelmora::http {

namespace {

// Only what pages, style folders and test pictures, sounds and films hold.
constexpr std::array<std::pair<std::string_view, std::string_view>, 36> kTypes{{
    {"htm", "text/html; charset=utf-8"},
    {"html", "text/html; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"json", "application/json"},
    {"txt", "text/plain; charset=utf-8"},
    {"xml", "text/xml"},
    {"xsl", "text/xml"},
    {"png", "image/png"},
    {"gif", "image/gif"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},
    {"bmp", "image/bmp"},
    {"webp", "image/webp"},
    {"tif", "image/tiff"},
    {"tiff", "image/tiff"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},
    {"ogg", "audio/ogg"},
    {"oga", "audio/ogg"},
    {"mid", "audio/midi"},
    {"midi", "audio/midi"},
    {"wma", "audio/x-ms-wma"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
    {"ogv", "video/ogg"},
    {"avi", "video/x-msvideo"},
    {"mpg", "video/mpeg"},
    {"mpeg", "video/mpeg"},
    {"wmv", "video/x-ms-wmv"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
}};

}  // namespace

std::string MimeTypeFor(std::string_view fileName)
{
    // Only the last dot counts: "a.min.JS" gives "js", while "a.tar.gz" gives "gz", which has no
    // row. A dot in a folder part would count too: "v1.2/readme" gives "2/readme".
    const std::size_t dot = fileName.rfind('.');
    if (dot != std::string_view::npos) {
        // A name that ends in a dot gives an empty extension, which equals no key.
        const std::string extension = LowerText(fileName.substr(dot + 1));
        for (const auto& [known, type] : kTypes) {
            if (extension == known)
                return std::string(type);
        }
    }
    // Reached without a dot as well.
    return "application/octet-stream";
}

}  // namespace zelmora::http
