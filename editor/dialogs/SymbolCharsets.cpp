/*
 * Translates character set numbers into code pages, names, the symbol map's sorted list and the
 * UTF-8 text of one symbol. The kCharsets table drives the lookups. SymbolText reads a set with a
 * code page through an ICU converter and takes the code of any other set as a Unicode character.
 * Both ways pass through IsCharacter, and a code that yields no character gives nothing instead of
 * a replacement mark.
 */
#include "editor/dialogs/SymbolCharsets.h"

#include "platform/Utf8Text.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace zelmora::editor {

namespace {

struct TCharsetInfo {
    int Charset;
    int CodePage;  // 0: none
    std::string_view Name;
};

constexpr std::array<TCharsetInfo, 17> kCharsets = {{
    {0, 1252, "Западноевропейский"},
    {kUnicodeCharset, 0, "Юникод"},
    {kSymbolCharset, 0, "Символ"},
    {128, 932, "Японский"},
    {129, 949, "Хангыль"},
    {130, 1361, "Хангыль (Johab)"},
    {134, 936, "Китайский GB2312"},
    {136, 950, "Китайский Big5"},
    {161, 1253, "Греческий"},
    {162, 1254, "Турецкий"},
    {163, 0, "Вьетнамский"},
    {177, 1255, "Иврит"},
    {178, 1256, "Арабский"},
    {186, 1257, "Балтийский"},
    {204, 1251, "Кириллица"},
    {222, 874, "Тайский"},
    {238, 1250, "Центральноевропейский"},
}};

const TCharsetInfo* FindCharset(int charset)
{
    for (const TCharsetInfo& info : kCharsets) {
        if (info.Charset == charset)
            return &info;
    }
    return nullptr;
}

// Control characters are refused with the rest: put into a page they would be invisible at best.
bool IsCharacter(std::uint32_t cp)
{
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    // Besides U+FDD0 to U+FDEF, the last two codes of each plane are refused: the mask drops the
    // lowest bit and the plane, so 0xFFFE, 0xFFFF and 0x1FFFF all give 0xFFFE.
    return !(cp >= 0xFDD0 && cp <= 0xFDEF) && (cp & 0xFFFE) != 0xFFFE;
}

std::optional<std::string> CodePointText(std::uint32_t cp)
{
    if (!IsCharacter(cp))
        return std::nullopt;
    std::string text;
    AppendUtf8(text, cp);
    return text;
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// One byte read in a code page; a byte may stand for more than one character.
std::optional<std::string> CodePageText(int codePage, unsigned char byte)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::string name = "windows-" + std::to_string(codePage);
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(name.c_str(), &status));
    if (U_FAILURE(status)) {
        // A page the converter library does not carry still agrees with ASCII below 0x80.
        return byte < 0x80 ? CodePointText(byte) : std::nullopt;
    }
    // By default ICU puts U+FFFD in place of a byte it cannot map. Stopping instead reports a
    // failure, which the check below turns into nothing.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::array<UChar, 8> units{};
    const char source = static_cast<char>(byte);
    const int32_t length = ucnv_toUChars(converter.get(), units.data(), static_cast<int32_t>(units.size()), &source,
                                         1, &status);
    // A lead byte alone, such as 0x82 in page 932, completes no character and ends here.
    if (U_FAILURE(status) || length <= 0)
        return std::nullopt;
    std::string text;
    // U16_NEXT moves i itself, by two units for a surrogate pair, so the loop header has no step.
    for (int32_t i = 0; i < length;) {
        UChar32 cp = 0;
        U16_NEXT(units.data(), i, length, cp);
        if (!IsCharacter(static_cast<std::uint32_t>(cp)) || cp == 0xFFFD)
            return std::nullopt;
        AppendUtf8(text, static_cast<char32_t>(cp));
    }
    return text;
}

}  // namespace

std::optional<int> CharsetCodePage(int charset)
{
    const TCharsetInfo* info = FindCharset(charset);
    // An unknown number and a set without a page give the same answer, so SymbolText treats both
    // as sets whose codes are characters.
    if (!info || info->CodePage == 0)
        return std::nullopt;
    return info->CodePage;
}

std::string CharsetName(int charset)
{
    if (const TCharsetInfo* info = FindCharset(charset))
        return std::string(info->Name);
    return "Набор " + std::to_string(charset);
}

std::vector<TFontCharset> CharsetList(const std::vector<TFontCharset>& found)
{
    std::vector<TFontCharset> list;
    for (const TFontCharset& entry : found) {
        if (entry.Charset == kMacCharset)
            continue;
        const auto same = std::find_if(list.begin(), list.end(),
                                       [&](const TFontCharset& e) { return e.Charset == entry.Charset; });
        if (same != list.end())
            continue;
        // Inserting before the first greater name keeps the list sorted as it grows; sets with
        // equal names stay in the order found.
        const auto after = std::find_if(list.begin(), list.end(), [&](const TFontCharset& e) {
            return CompareTextNoCase(e.Name, entry.Name) > 0;
        });
        list.insert(after, entry);
    }
    // An empty list gets Unicode as its only entry, one set stays alone, and two sets become three
    // entries.
    if (list.size() != 1)
        list.push_back({CharsetName(kUnicodeCharset), kUnicodeCharset});
    return list;
}

std::optional<std::string> SymbolText(int charset, std::uint32_t code)
{
    // Set 204 with code 0xC0 is read in page 1251 and gives the Cyrillic А, U+0410; set 2 has no
    // page, so its code 0xF0 gives ð, U+00F0.
    if (const std::optional<int> codePage = CharsetCodePage(charset))
        return CodePageText(*codePage, static_cast<unsigned char>(code & 0xFF));
    return CodePointText(code & 0xFFFF);
}

}  // namespace zelmora::editor
