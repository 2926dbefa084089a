/*
 * Converts bytes of a Windows code page to UTF-8 in two steps, through UTF-16 buffers. Decode gets
 * its ICU converter from Converter, which opens it on first use and keeps it in the map until the
 * object is destroyed.
 */
#include "editor/import/CodePages.h"

#include "platform/Errors.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <vector>

namespace zelmora {

TCodePages::TCodePages() = default;
TCodePages::~TCodePages() = default;

void TCodePages::TCloser::operator()(UConverter* converter) const
{
    ucnv_close(converter);
}

int TCodePages::CharsetCodePage(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
    }
}

// The map keeps ownership of the returned pointer. A code page that could not be opened is stored
// as null, so ICU is not asked again; later calls return that null, and Decode then turns to 1252.
UConverter* TCodePages::Converter(int codePage)
{
    auto found = converters_.find(codePage);
    if (found != converters_.end())
        return found->second.get();
    UErrorCode status = U_ZERO_ERROR;
    const std::string name = codePage == 65001   ? "UTF-8"
                             : codePage == 10000 ? "macintosh"
                                                 : "windows-" + std::to_string(codePage);
    UConverter* converter = ucnv_open(name.c_str(), &status);
    if (U_FAILURE(status) || converter == nullptr) {
        status = U_ZERO_ERROR;
        converter = ucnv_open(("cp" + std::to_string(codePage)).c_str(), &status);
    }
    if (U_FAILURE(status) || converter == nullptr) {
        // 1252 is itself the fallback, so without this throw the call below would recurse without
        // end.
        if (codePage == 1252)
            throw Error("cannot open code page '1252'");
        UConverter* fallback = Converter(1252);
        converters_.emplace(codePage, nullptr);
        return fallback;
    }
    return converters_.emplace(codePage, converter).first->second.get();
}

// Each call converts its bytes as a complete text, so a multibyte character must not be split
// between two calls. If a conversion fails, `out` stays unchanged.
void TCodePages::Decode(int codePage, std::string_view bytes, std::string& out)
{
    if (bytes.empty())
        return;
    UConverter* from = Converter(codePage);
    if (from == nullptr)
        from = Converter(1252);
    ucnv_reset(from);
    std::vector<UChar> units(bytes.size() * 2 + 4);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t count = ucnv_toUChars(from, units.data(), static_cast<int32_t>(units.size()), bytes.data(),
                                        static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        return;
    // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair needs four for its two
    // units.
    std::vector<char> buffer(static_cast<std::size_t>(count) * 3 + 4);
    int32_t length = 0;
    u_strToUTF8WithSub(buffer.data(), static_cast<int32_t>(buffer.size()), &length, units.data(), count, 0xFFFD,
                       nullptr, &status);
    if (U_FAILURE(status))
        return;
    out.append(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace zelmora
