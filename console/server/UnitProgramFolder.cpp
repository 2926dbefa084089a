/*
 * Works out from the text of a unit file which folder its server serves, and compares folders by
 * their resolved paths. ReadSettings gathers the environment and the working directory line by
 * line, with Words splitting the assignments. UnitProgramFolder lets a non-empty ZELMORA_HOME win
 * over the place of the executable. SameFolder then evens out links and trailing slashes, which
 * the ZELMORA_HOME branch leaves in.
 */
#include "console/server/UnitProgramFolder.h"

#include "platform/Utf8Text.h"
#include "server/host/ServiceUnit.h"

#include <map>
#include <string>
#include <vector>

namespace zelmora::console {

namespace fs = std::filesystem;

namespace {

// The words of an Environment= value: separated by blanks, each maybe in double or single quotes,
// with backslash escapes inside double quotes.
std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        if (at == text.size())
            break;
        std::string word;
        // Quotes may open in the middle of a word and are dropped: A="x y" B=1 gives the two words
        // A=x y and B=1.
        while (at < text.size() && text[at] != ' ' && text[at] != '\t') {
            const char quote = text[at];
            if (quote != '"' && quote != '\'') {
                word += text[at++];
                continue;
            }
            for (++at; at < text.size() && text[at] != quote; ++at) {
                if (quote == '"' && text[at] == '\\' && at + 1 < text.size())
                    ++at;
                word += text[at];
            }
            // Steps over the closing quote. After an unclosed one this leaves the index one past
            // the size, which is why the loops test with "<".
            ++at;
        }
        // A doubled percent sign is how a unit file writes a literal one.
        words.push_back(ReplaceAll(word, "%%", "%"));
    }
    return words;
}

// The settings of the unit that decide its folder; later lines win, as in systemd.
struct UnitSettings {
    std::map<std::string, std::string> Environment;
    fs::path WorkingDirectory = "/";
};

UnitSettings ReadSettings(std::string_view unitText)
{
    UnitSettings settings;
    for (const std::string& line : SplitText(unitText, '\n')) {
        const std::string trimmed = Trim(line);
        if (trimmed.starts_with("WorkingDirectory=")) {
            // 17 is the length of "WorkingDirectory=", as 12 below is that of "Environment="; each
            // number has to change with its prefix.
            std::string folder = Trim(std::string_view(trimmed).substr(17));
            // A leading "-" only lets a missing folder pass.
            if (folder.starts_with('-'))
                folder.erase(0, 1);
            settings.WorkingDirectory = ReplaceAll(folder, "%%", "%");
        } else if (trimmed.starts_with("Environment=")) {
            const std::vector<std::string> assignments = Words(std::string_view(trimmed).substr(12));
            // An empty assignment clears what came before.
            if (assignments.empty())
                settings.Environment.clear();
            for (const std::string& assignment : assignments) {
                // Splits at the first "=", so a value may contain more of them; a word without one
                // is skipped.
                const std::size_t equals = assignment.find('=');
                if (equals != std::string::npos)
                    settings.Environment[assignment.substr(0, equals)] = assignment.substr(equals + 1);
            }
        }
    }
    return settings;
}

// Follows links as far as the path exists and tidies the rest as text, so a folder not yet made
// can still be compared. If the file system reports an error, only the text is normalised.
fs::path Resolved(const fs::path& path)
{
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    if (error)
        resolved = path.lexically_normal();
    // "/srv/exams/" names the folder "/srv/exams".
    return resolved.has_filename() ? resolved : resolved.parent_path();
}

}  // namespace

std::optional<fs::path> UnitProgramFolder(std::string_view unitText)
{
    const std::optional<fs::path> program = host::UnitExecutable(unitText);
    if (!program || program->empty())
        return std::nullopt;
    const UnitSettings settings = ReadSettings(unitText);
    const auto home = settings.Environment.find("ZELMORA_HOME");
    // An absolute ZELMORA_HOME replaces the working directory when joined. A relative one goes
    // below it: "exams" with WorkingDirectory=/srv gives /srv/exams.
    if (home != settings.Environment.end() && !home->second.empty())
        return (settings.WorkingDirectory / home->second).lexically_normal();
    // Links are followed before the file name is dropped, so a link to the program leads to the
    // folder of the real file.
    return Resolved(*program).parent_path();
}

bool SameFolder(const fs::path& a, const fs::path& b) { return Resolved(a) == Resolved(b); }

}  // namespace zelmora::console
