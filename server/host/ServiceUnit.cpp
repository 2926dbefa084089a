#include "server/host/ServiceUnit.h"

#include "platform/Errors.h"
#include "platform/Utf8Text.h"

namespace zelmora::host {

namespace {

// systemd reads "%" as the start of a specifier in both settings; ExecStart also splits at
// blanks unless the word is quoted, with "\" escaping inside the quotes.
std::string EscapePercent(std::string_view text) { return ReplaceAll(text, "%", "%%"); }

std::string QuotedWord(std::string_view text)
{
    std::string word = "\"";
    for (char c : EscapePercent(text)) {
        if (c == '"' || c == '\\')
            word += '\\';
        word += c;
    }
    return word + "\"";
}

std::string UnquotedWord(std::string_view text)
{
    std::string word;
    if (text.starts_with('"')) {
        for (std::size_t i = 1; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size())
                ++i;
            word += text[i];
        }
    } else {
        word = std::string(text.substr(0, text.find_first_of(" \t")));
    }
    return ReplaceAll(word, "%%", "%");
}

}  // namespace

std::string ServiceUnitText(const std::filesystem::path& executable)
{
    const std::string program = executable.string();
    for (char c : program) {
        if (static_cast<unsigned char>(c) < 0x20)
            throw Error("cannot write a service unit for the program '" + program + "'");
    }
    return "# Written by \"relaybrook INSTALL\", removed by \"relaybrook UNINSTALL\".\n"
           "[Unit]\n"
           "Description=" + std::string(kServiceName) + ": the Zelmora test server\n"
           "After=network.target\n"
           "\n"
           "[Service]\n"
           "Type=simple\n"
           "ExecStart=" + QuotedWord(program) + "\n"
           "WorkingDirectory=" + EscapePercent(executable.parent_path().string()) + "\n"
           "KillSignal=SIGTERM\n"
           "Restart=on-failure\n"
           "LimitNOFILE=65536\n"
           "\n"
           "[Install]\n"
           "WantedBy=multi-user.target\n";
}

std::optional<std::filesystem::path> UnitExecutable(std::string_view unitText)
{
    for (const std::string& line : SplitText(unitText, '\n')) {
        const std::string trimmed = Trim(line);
        if (trimmed.starts_with("ExecStart="))
            return std::filesystem::path(UnquotedWord(Trim(std::string_view(trimmed).substr(10))));
    }
    return std::nullopt;
}

}  // namespace zelmora::host
