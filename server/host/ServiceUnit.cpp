/*
 * Writes the systemd unit and the polkit rule as text, and reads the program's path back out of a
 * unit. QuotedWord and UnquotedWord are the two directions of one encoding, so a change to one
 * needs the matching change in the other. No function here touches a file; a path with control
 * characters raises Error before any text is made.
 */
#include "server/host/ServiceUnit.h"

#include "platform/Errors.h"
#include "platform/ProgramFolder.h"
#include "platform/Utf8Text.h"
#include "server/http/DescriptorReserve.h"
#include "server/http/HttpServerOptions.h"

#include <algorithm>

namespace zelmora::host {

namespace {

// systemd reads "%" as the start of a specifier in both settings; ExecStart also splits at
// blanks unless the word is quoted, with "\" escaping inside the quotes.
std::string EscapePercent(std::string_view text) { return ReplaceAll(text, "%", "%%"); }

// Soft: what the default connection limits need; hard: room for the server to raise its own
// limit to what relaybrook.ini's limits need.
std::string OpenFileLimits()
{
    constexpr rlim_t kHard = 524288;
    const rlim_t soft = http::DescriptorReserve::Needed(http::HttpLimits{}.maxConnections);
    // The hard limit may not be below the soft one: a need of 1000 gives "1000:524288", a need of
    // 600000 gives "600000:600000".
    return std::to_string(soft) + ":" + std::to_string(std::max(soft, kHard));
}

std::string QuotedWord(std::string_view text)
{
    std::string word = "\"";
    // The path /opt/a"b%c comes out as "/opt/a\"b%%c".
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
    // Reads up to the closing quote and ignores what follows: "/opt/a b%%" -x gives /opt/a b%.
    if (text.starts_with('"')) {
        for (std::size_t i = 1; i < text.size() && text[i] != '"'; ++i) {
            // A backslash is dropped and the character after it taken as it is, so an escaped
            // quote does not end the word; a backslash that ends the text stands for itself.
            if (text[i] == '\\' && i + 1 < text.size())
                ++i;
            word += text[i];
        }
    } else {
        word = std::string(text.substr(0, text.find_first_of(" \t")));
    }
    return ReplaceAll(word, "%%", "%");
}

// Folders that ProtectHome= hides.
bool InHomeFolder(const std::filesystem::path& folder)
{
    for (const char* home : {"/home", "/root", "/run/user"}) {
        // The slash keeps a folder such as /homework from passing for one under /home.
        const std::string prefix = std::string(home) + "/";
        if (folder == home || folder.string().starts_with(prefix))
            return true;
    }
    return false;
}

}  // namespace

std::string ServiceUnitText(const std::filesystem::path& executable, const std::filesystem::path& programFolder)
{
    const std::filesystem::path folder = programFolder.empty() ? executable.parent_path() : programFolder;
    for (const std::string& path : {executable.string(), folder.string()}) {
        for (char c : path) {
            // A line break in a path would start a new setting in the unit. The cast matters where
            // char is signed: bytes of non-ASCII letters would be negative and be refused as
            // control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                throw Error("cannot write a service unit for the program '" + path + "'");
        }
    }
    const std::string program = executable.string();
    const std::string name(kServiceAccount);
    // The program folder is the executable's unless the environment names another.
    const std::string environment =
        folder == executable.parent_path() ? "" : "Environment=" + QuotedWord("ZELMORA_HOME=" + folder.string()) + "\n";
    // ProtectSystem=strict makes the file system read-only to the service, so the folders it
    // writes must be named in ReadWritePaths. The account is not root, and CAP_NET_BIND_SERVICE is
    // what lets it take a port below 1024. UMask=0007 takes no rights on new files from the group
    // and all of them from others.
    return "# Written by \"relaybrook INSTALL\", removed by \"relaybrook UNINSTALL\".\n"
           "[Unit]\n"
           "Description=" + std::string(kServiceName) + ": the Zelmora test server\n"
           "After=network.target\n"
           "\n"
           "[Service]\n"
           "Type=simple\n"
           "User=" + name + "\n"
           "Group=" + name + "\n"
           "ExecStart=" + QuotedWord(program) + "\n" + environment +
           "WorkingDirectory=" + EscapePercent(folder.string()) + "\n"
           "UMask=0007\n"
           "AmbientCapabilities=CAP_NET_BIND_SERVICE\n"
           "CapabilityBoundingSet=CAP_NET_BIND_SERVICE\n"
           "NoNewPrivileges=yes\n"
           "ProtectSystem=strict\n"
           "ProtectHome=" + (InHomeFolder(folder) ? "read-only" : "yes") + "\n"
           "PrivateTmp=yes\n"
           "ReadWritePaths=" + QuotedWord((folder / folders::kData).string()) + " " +
           QuotedWord((folder / folders::kCache).string()) + "\n"
           "KillSignal=SIGTERM\n"
           "Restart=on-failure\n"
           "LimitNOFILE=" + OpenFileLimits() + "\n"
           "\n"
           "[Install]\n"
           "WantedBy=multi-user.target\n";
}

std::string ControlRuleText()
{
    const std::string name(kServiceAccount);
    // Other units and verbs fall through without a result, which leaves the decision to the
    // remaining polkit rules and defaults.
    return "// Written by \"relaybrook INSTALL\", removed by \"relaybrook UNINSTALL\": the members of the group\n"
           "// \"" + name + "\" may start and stop the test server, as the console does for its maintenance.\n"
           "polkit.addRule(function(action, subject) {\n"
           "    if (action.id == \"org.freedesktop.systemd1.manage-units\" &&\n"
           "        action.lookup(\"unit\") == \"" + std::string(kUnitFileName) + "\" &&\n"
           "        subject.isInGroup(\"" + name + "\")) {\n"
           "        var verb = action.lookup(\"verb\");\n"
           "        if (verb == \"start\" || verb == \"stop\" || verb == \"restart\")\n"
           "            return polkit.Result.YES;\n"
           "    }\n"
           "});\n";
}

std::optional<std::filesystem::path> UnitExecutable(std::string_view unitText)
{
    for (const std::string& line : SplitText(unitText, '\n')) {
        const std::string trimmed = Trim(line);
        // The first such line decides. Ten is the length of "ExecStart=".
        if (trimmed.starts_with("ExecStart="))
            return std::filesystem::path(UnquotedWord(Trim(std::string_view(trimmed).substr(10))));
    }
    return std::nullopt;
}

}  // namespace zelmora::host
