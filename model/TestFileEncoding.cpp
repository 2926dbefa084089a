/*
 * Converts test file text from UTF-8 into the bytes of one of four encodings, and maps encoding
 * names onto those four. A save passes the wanted name through ForWriting first, because Encode
 * compares names exactly and hands whatever is neither UTF-8 nor UTF-16 to the converter library.
 * A load uses ForReading, which merely names the encoding and decodes nothing. Reading matches
 * names by the library's canonical form, writing by plain equality.
 */
#include "model/TestFileEncoding.h"

#include "platform/Utf8Text.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <array>
#include <memory>

namespace zelmora::file_encoding {

namespace {

struct ConverterDeleter {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterDeleter>;

// The converter library's own name for an encoding, so that every alias of it compares equal.
std::string CanonicalName(std::string_view name)
{
    // A name the library does not know leaves a failed status and gives an empty result.
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(std::string(name).c_str(), &status));
    if (U_FAILURE(status))
        return {};
    // The name comes from the converter, so it is copied into the returned string before the
    // converter closes.
    const char* canonical = ucnv_getName(converter.get(), &status);
    return U_SUCCESS(status) && canonical != nullptr ? canonical : "";
}

// substr stops at the end of the bytes, so a text shorter than the prefix compares unequal instead
// of being read past its end.
bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

[[noreturn]] void CannotConvert(std::string_view encoding)
{
    throw EBadEncoding("UU=Cannot convert UCS-4 character to " + std::string(encoding));
}

std::string Utf16LittleEndian(std::string_view utf8)
{
    std::string out("\xFF\xFE", 2);
    // Well-formed UTF-8 never needs more than two output bytes per input byte: one byte becomes
    // two, a four-byte sequence becomes four.
    out.reserve(2 + utf8.size() * 2);
    const auto unit = [&out](char32_t value) {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>((value >> 8) & 0xFF);
    };
    for (std::size_t pos = 0; pos < utf8.size();) {
        // NextCodePoint moves pos past the character it returns; the loop has no other step.
        const char32_t cp = NextCodePoint(utf8, pos);
        if (cp < 0x10000) {
            unit(cp);
        } else {
            // Surrogate pair. U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D give D83D and
            // its lower ten bits 0x200 give DE00, written as 3D D8 00 DE.
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    return out;
}

// A single-byte encoding through the converter library, refusing what it cannot map (no
// substitution character, no fallback mapping).
std::string SingleByte(std::string_view utf8, std::string_view encoding)
{
    UErrorCode status = U_ZERO_ERROR;
    // Both opens share one status. The library does nothing once a status has failed, so a single
    // test covers the two.
    ConverterPtr source(ucnv_open("UTF-8", &status));
    ConverterPtr target(ucnv_open(std::string(encoding).c_str(), &status));
    if (U_FAILURE(status))
        CannotConvert(encoding);
    // With the stop callback an unmappable character fails the status, and that becomes
    // EBadEncoding below.
    ucnv_setFromUCallBack(target.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // A character takes at least one byte in UTF-8 and exactly one in the target, so the input
    // size is enough. Cyrillic letters take two bytes in UTF-8 and leave a tail that the resize
    // cuts off. An exact fit leaves no room for a closing zero, which is a warning and not a
    // failure.
    std::string out(utf8.size(), '\0');
    char* write = out.data();
    const char* read = utf8.data();
    // The null pivot arguments make the library use a buffer of its own, which requires the whole
    // input in one call with flush set.
    ucnv_convertEx(target.get(), source.get(), &write, out.data() + out.size(), &read, utf8.data() + utf8.size(),
                   nullptr, nullptr, nullptr, nullptr, true, true, &status);
    if (U_FAILURE(status))
        CannotConvert(encoding);
    out.resize(static_cast<std::size_t>(write - out.data()));
    return out;
}

}  // namespace

std::string_view ForWriting(std::string_view requested)
{
    // The result views a constant, not the caller's string, so it may outlive `requested`.
    // "utf-16" in lower case is not a match and gives UTF-8.
    for (std::string_view name : {kUtf8, kUtf16, kLatin1, kCyrillic}) {
        if (requested == name)
            return name;
    }
    return kUtf8;
}

std::string_view ForReading(std::string_view declared, std::string_view firstBytes)
{
    // FF FE and FE FF are the two UTF-16 byte-order marks. Any other beginning, an empty file
    // included, counts as UTF-8.
    if (declared.empty())
        return StartsWith(firstBytes, "\xFF\xFE") || StartsWith(firstBytes, "\xFE\xFF") ? kUtf16 : kUtf8;
    const std::string canonical = CanonicalName(declared);
    // Without this test an unknown name could match another name the library does not know, since
    // both would be empty.
    if (canonical.empty())
        return kUnknown;
    // UTF-16 in either byte order is one encoding to the user; the others are matched by alias.
    for (std::string_view utf16 : {"UTF-16", "UTF-16LE", "UTF-16BE"}) {
        if (canonical == CanonicalName(utf16))
            return kUtf16;
    }
    for (std::string_view name : {kUtf8, kLatin1, kCyrillic}) {
        // Both sides are made canonical, so a declared "latin1" is returned as "ISO-8859-1".
        if (canonical == CanonicalName(name))
            return name;
    }
    return kUnknown;
}

std::string Encode(std::string_view utf8, std::string_view encoding)
{
    if (encoding == kUtf8)
        return "\xEF\xBB\xBF" + std::string(utf8);
    if (encoding == kUtf16)
        return Utf16LittleEndian(utf8);
    return SingleByte(utf8, encoding);
}

}  // namespace zelmora::file_encoding
