/*
 * Converts the symbol map's state to "key=value" lines and back, and the recent symbols to a
 * single text and back. Load and Save pass those lines through one section of the settings. The
 * recent symbols travel through the state as plain text, which only ReadUseSymbols takes apart.
 * Reading is lenient: a line or number that can't be used doesn't stop the rest.
 */
#include "editor/dialogs/InsertSymbolState.h"

#include "editor/settings/EditorSettings.h"
#include "platform/Utf8Text.h"

#include <charconv>

namespace zelmora::editor {

namespace {

// The whole trimmed text must be a number that fits T: " 12 " gives 12, while "12x", an empty
// text, an overflow or "-1" for an unsigned T gives nothing.
template <typename T>
std::optional<T> Number(std::string_view text)
{
    const std::string trimmed = Trim(text);
    T value{};
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    if (error != std::errc() || end != trimmed.data() + trimmed.size())
        return std::nullopt;
    return value;
}

}  // namespace

std::vector<std::string> StateToLines(const TInsertSymbolState& state)
{
    std::vector<std::string> lines;
    const auto add = [&](std::string_view key, const std::string& value) {
        lines.push_back(std::string(key) + "=" + value);
    };
    // An absent optional writes no line, so it reads back as absent; an empty name would write
    // "FontName=" and read back as an empty string.
    if (state.FontName)
        add("FontName", *state.FontName);
    add("FontCharset", std::to_string(state.FontCharset));
    add("USubsetB", std::to_string(state.USubsetB));
    add("USubsetE", std::to_string(state.USubsetE));
    if (state.UseSymbols)
        add("UseSymbols", *state.UseSymbols);
    add("ActiveGrid", state.ActiveGrid);
    if (state.MainTopRow)
        add("MainTopRow", std::to_string(*state.MainTopRow));
    add("MainGridLef", std::to_string(state.MainGridLef));
    add("MainGridTop", std::to_string(state.MainGridTop));
    add("UserGridLef", std::to_string(state.UserGridLef));
    add("UserGridTop", std::to_string(state.UserGridTop));
    return lines;
}

TInsertSymbolState StateFromLines(const std::vector<std::string>& lines)
{
    TInsertSymbolState state;
    for (const std::string& line : lines) {
        // The first "=" divides the line, so a value may hold more of them: "FontName=A=B" gives
        // "A=B".
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = LowerText(Trim(std::string_view(line).substr(0, equals)));
        const std::string_view value = std::string_view(line).substr(equals + 1);
        // A bad number leaves the field as it was, at its default or the value of an earlier line
        // with the same key. MainTopRow doesn't go through here: a bad number sets it to none.
        const auto take = [&](auto& field) {
            using T = std::remove_reference_t<decltype(field)>;
            if (const auto number = Number<T>(value))
                field = *number;
        };
        if (key == "fontname")
            state.FontName = std::string(value);
        else if (key == "fontcharset")
            take(state.FontCharset);
        else if (key == "usubsetb")
            take(state.USubsetB);
        else if (key == "usubsete")
            take(state.USubsetE);
        else if (key == "usesymbols")
            state.UseSymbols = std::string(value);
        else if (key == "activegrid")
            state.ActiveGrid = std::string(value);
        else if (key == "maintoprow")
            state.MainTopRow = Number<int>(value);
        else if (key == "maingridlef")
            take(state.MainGridLef);
        else if (key == "maingridtop")
            take(state.MainGridTop);
        else if (key == "usergridlef")
            take(state.UserGridLef);
        else if (key == "usergridtop")
            take(state.UserGridTop);
    }
    return state;
}

TInsertSymbolState LoadInsertSymbolState(const TEditorSettings& settings)
{
    return StateFromLines(settings.ReadIniSection(TInsertSymbolState::Section, false));
}

void SaveInsertSymbolState(const TEditorSettings& settings, const TInsertSymbolState& state)
{
    settings.WriteIniSection(TInsertSymbolState::Section, StateToLines(state), false);
}

std::string UseSymbolsText(const TRecentSymbols& symbols)
{
    std::string text;
    for (const TUsSymRec& symbol : symbols)
        text += symbol.FontName + "," + std::to_string(symbol.Charset) + "," + std::to_string(symbol.Code) + ";";
    return text;
}

void ReadUseSymbols(std::string_view text, TRecentSymbols& symbols)
{
    std::vector<std::string> places = SplitText(text, ';');
    // The ";" that closes the last place leaves an empty piece behind it, which is no place.
    if (!places.empty() && places.back().empty())
        places.pop_back();
    // Only places present in the text are overwritten: a text of three places changes the first
    // three symbols and leaves the others as they were.
    for (std::size_t i = 0; i < places.size() && i < symbols.size(); ++i) {
        const std::vector<std::string> fields = SplitText(places[i], ',');
        // A malformed place is emptied rather than dropped, so those after it keep their
        // positions. "A,B,1,65" has four fields and ends up here.
        if (fields.size() != 3) {
            symbols[i] = TUsSymRec{};
            continue;
        }
        symbols[i].FontName = fields[0];
        symbols[i].Charset = Number<int>(fields[1]).value_or(kUnicodeCharset);
        symbols[i].Code = Number<std::uint32_t>(fields[2]).value_or(0);
    }
}

}  // namespace zelmora::editor
