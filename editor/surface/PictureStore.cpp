/*
 * Both ways in take a fresh name from MakeTempFileName, put the bytes under it in the folder and
 * return the bare name, so a caller gets a name only once the file is in place. A data URL passes
 * the prefix, type and encoding checks and is decoded before anything is written. A failed step
 * throws Error with the offending path, media type or start of the URL.
 */
#include "editor/surface/PictureStore.h"

#include "model/WorkFolder.h"
#include "platform/Errors.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <fstream>
#include <utility>

namespace zelmora::editor {

namespace fs = std::filesystem;

namespace {

// Media type of a data URL to the extension its file gets.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kPictureTypes = {{
    {"image/png", ".png"},
    {"image/jpeg", ".jpg"},
    {"image/gif", ".gif"},
    {"image/bmp", ".bmp"},
    {"image/webp", ".webp"},
    {"image/x-ms-bmp", ".bmp"},
}};

// Folds only A to Z, so the result doesn't depend on the locale and other bytes pass through
// unchanged.
std::string Lowered(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return lower;
}

void WriteFile(const fs::path& path, const QByteArray& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), bytes.size());
    // Closing flushes the buffer, so the check below also catches a write that fails only at that
    // point, as well as a failed open.
    out.close();
    if (!out)
        throw Error("cannot write the picture '" + path.string() + "'");
}

}  // namespace

std::string TPictureStore::CopyIn(const fs::path& file) const
{
    const std::string name = MakeTempFileName(folder_, file.extension().string());
    std::error_code error;
    fs::copy_file(file, folder_ / name, fs::copy_options::overwrite_existing, error);
    if (error)
        throw Error("cannot copy the picture '" + file.string() + "'");
    return name;
}

std::string TPictureStore::SaveDataUrl(std::string_view url) const
{
    const auto shortened = [&] { return std::string(url.substr(0, 40)); };
    // Only the start is lowered, which avoids copying a whole picture just to test its prefix.
    const std::string head = Lowered(url.substr(0, std::min<std::size_t>(url.size(), 64)));
    const auto comma = url.find(',');
    if (head.rfind("data:", 0) != 0 || comma == std::string_view::npos)
        throw Error("cannot read the picture '" + shortened() + "'");
    // The prefix holds no comma, so the comma stands at index 5 or later and the subtraction can't
    // wrap.
    const std::string header = Lowered(url.substr(5, comma - 5));
    const auto semicolon = header.find(';');
    const std::string type = header.substr(0, semicolon);
    const auto known = std::find_if(kPictureTypes.begin(), kPictureTypes.end(),
                                    [&](const auto& entry) { return entry.first == type; });
    // The missing semicolon must be tested before substr, which would throw std::out_of_range for
    // npos. A further parameter, as in "image/png;charset=x;base64", is refused.
    if (known == kPictureTypes.end() || semicolon == std::string::npos || header.substr(semicolon) != ";base64")
        throw Error("cannot save the picture of type '" + header + "'");
    const std::string_view payload = url.substr(comma + 1);
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray(payload.data(), static_cast<qsizetype>(payload.size())),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        throw Error("cannot decode the picture '" + shortened() + "'");
    const std::string name = MakeTempFileName(folder_, known->second);
    WriteFile(folder_ / name, decoded.decoded);
    return name;
}

}  // namespace zelmora::editor
