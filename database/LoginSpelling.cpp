/*
 * Walks a UTF-8 login one code point at a time and collects the invisible characters, the Latin
 * letters and the Cyrillic letters in three lists. The message is chosen after the walk: invisible
 * characters are reported first, and mixed alphabets only when there are none. Digits, punctuation
 * and letters of other scripts enter no list and raise no objection.
 */
#include "database/LoginSpelling.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <vector>

namespace zelmora {

namespace {

// Shows nothing, or only a blank that cannot be told from the plain space.
bool IsInvisible(UChar32 c)
{
    // U8_NEXT gives a negative value for broken UTF-8, which has no category to look up, so it is
    // settled first.
    if (c < 0)
        return true;
    switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
    case U_UNASSIGNED:
        return true;
    // The no-break space U+00A0 is reported, while the plain space U+0020 passes.
    case U_SPACE_SEPARATOR:
        return c != U' ';
    default:
        // Some characters draw nothing although their category is a visible one, such as the
        // Hangul filler U+3164, which counts as a letter.
        return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
    }
}

std::string CodePointName(UChar32 c)
{
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(c < 0 ? 0xFFFD : c));
    std::string text = number;
    char name[128];
    UErrorCode status = U_ZERO_ERROR;
    // Control characters have no name of this kind, so a tab is shown as "U+0009" alone, while
    // U+200B becomes "U+200B ZERO WIDTH SPACE". Broken bytes appear as U+FFFD without a name.
    const int32_t length = c < 0 ? 0 : u_charName(c, U_UNICODE_CHAR_NAME, name, sizeof name, &status);
    if (U_SUCCESS(status) && length > 0)
        text += " " + std::string(name, static_cast<std::size_t>(length));
    return text;
}

std::string Utf8(UChar32 c)
{
    char bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    UBool failed = false;
    U8_APPEND(bytes, length, U8_MAX_LENGTH, c, failed);
    return failed ? std::string() : std::string(bytes, static_cast<std::size_t>(length));
}

// Each character once, in the order of its first place.
void AddOnce(std::vector<UChar32>& characters, UChar32 c)
{
    // Since repeats are dropped, the size of a list counts different letters, not how often they
    // occur.
    for (const UChar32 known : characters)
        if (known == c)
            return;
    characters.push_back(c);
}

std::string Letters(const std::vector<UChar32>& letters)
{
    std::string text;
    for (const UChar32 c : letters) {
        char number[16];
        std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(c));
        // The number goes with the letter because the glyph alone would not show its alphabet: a
        // Cyrillic one reads «е» (U+0435).
        text += (text.empty() ? "«" : ", «") + Utf8(c) + "» (" + number + ")";
    }
    return text;
}

}  // namespace

std::string LoginSpellingFault(std::string_view login)
{
    std::vector<UChar32> invisible, latin, cyrillic;
    const auto* bytes = reinterpret_cast<const uint8_t*>(login.data());
    const auto length = static_cast<int32_t>(login.size());
    for (int32_t at = 0; at < length;) {
        UChar32 c = 0;
        // Moves `at` past the whole sequence, broken ones included, which is why the loop has no
        // step of its own and still ends.
        U8_NEXT(bytes, at, length, c);
        if (IsInvisible(c)) {
            AddOnce(invisible, c);
            continue;
        }
        if (!u_isalpha(c))
            continue;
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(c, &status);
        if (script == USCRIPT_LATIN)
            AddOnce(latin, c);
        else if (script == USCRIPT_CYRILLIC)
            AddOnce(cyrillic, c);
    }
    if (!invisible.empty()) {
        std::string names;
        for (const UChar32 c : invisible)
            names += (names.empty() ? "" : ", ") + CodePointName(c);
        return "В логине есть невидимые или служебные знаки, из-за которых он выглядит так же, как другой логин: " +
               names + ". Наберите логин заново, без этих знаков.";
    }
    if (!latin.empty() && !cyrillic.empty()) {
        // The letters of the smaller group are the ones typed by mistake, or planted.
        const bool fewerCyrillic = cyrillic.size() <= latin.size();
        return std::string("В логине смешаны латинские и русские буквы, и он выглядит так же, как другой логин: ") +
               (fewerCyrillic ? "русские " + Letters(cyrillic) + " среди латинских"
                              : "латинские " + Letters(latin) + " среди русских") +
               ". Наберите логин буквами одного алфавита.";
    }
    return {};
}

}  // namespace zelmora
