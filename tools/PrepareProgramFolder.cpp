// zelmora-prepare: readies a program folder for the demonstration.
//
//   zelmora-prepare [--port N] [--time-limit SECONDS] [--from ASSEMBLED_FOLDER] PROGRAM_FOLDER
//
// The files come from the assembled tree the tool was built into (the folder above its own),
// unless --from names another one. Running it again on a ready folder changes nothing.

#include "platform/FailureLine.h"
#include "platform/NumberText.h"
#include "server/SettingsManager.h"
#include "tools/ProgramFolderPreparer.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "Использование: zelmora-prepare [--port ПОРТ] [--time-limit СЕКУНДЫ] [--from СОБРАННАЯ_ПАПКА] ПАПКА_ПРОГРАММЫ\n"
    "  готовит папку программы для показа: файлы данных, образец теста, базу данных и порт сервера.\n";

// Thrown for a mistake in the command line. It does not derive from std::exception, so main needs
// a handler of its own for it, which adds the usage text.
struct UsageError {
    std::string message;
};

// Both bounds are accepted. Text that does not parse and a number out of range end in the same
// UsageError, so "70000" after --port, with bounds 1 and 65535, is refused before the caller
// narrows it to 16 bits.
int ParseNumber(std::string_view option, const std::string& text, int low, int high)
{
    const std::optional<std::int32_t> value = zelmora::TryParseInt(text);
    if (!value || *value < low || *value > high)
        throw UsageError{"после " + std::string(option) + " нужно число от " + std::to_string(low) + " до " +
                         std::to_string(high) + ", а не «" + text + "»."};
    return *value;
}

// Drops the program's name and then its folder: /build/tools/zelmora-prepare gives /build. A link
// that cannot be read throws, which main reports as a failed preparation.
fs::path AssembledTree()
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// Options may stand before or after the folder, and a repeated option keeps its last value. A
// second folder is refused because ProgramFolder is already filled.
zelmora::TProgramFolderPreparer::Options ParseArguments(int argc, char** argv)
{
    zelmora::TProgramFolderPreparer::Options options;
    std::optional<fs::path> from;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Moves i onto the option's value, so the loop does not read that value again as an
        // argument of its own. argument still names the option, which the error messages rely on.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw UsageError{"после " + std::string(argument) + " нужно значение."};
            return argv[++i];
        };
        if (argument == "--port")
            options.Port = static_cast<std::uint16_t>(ParseNumber(argument, value(), 1, 65535));
        else if (argument == "--time-limit")
            options.TimedTestLimit = std::chrono::seconds(ParseNumber(argument, value(), 1, 24 * 3600));
        else if (argument == "--from")
            from = value();
        else if (argument.starts_with("-") || !options.ProgramFolder.empty())
            throw UsageError{"лишний или неизвестный аргумент «" + std::string(argument) + "»."};
        else
            options.ProgramFolder = argument;
    }
    if (options.ProgramFolder.empty())
        throw UsageError{"не указана папка программы, которую нужно подготовить."};
    // Normalizing works on the text alone, so the folder need not exist yet; main creates it
    // afterwards.
    options.ProgramFolder = fs::absolute(options.ProgramFolder).lexically_normal();
    options.SourceRoot = fs::absolute(from ? *from : AssembledTree()).lexically_normal();
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    // Declared outside the try so that the last handler can name the folder.
    zelmora::TProgramFolderPreparer::Options options;
    try {
        options = ParseArguments(argc, argv);
        fs::create_directories(options.ProgramFolder);
        // The programs find the test file schemas beside the folder they work in.
        ::setenv("ZELMORA_HOME", options.ProgramFolder.c_str(), 1);
        // The list arrives only when every step has succeeded; after an exception none of the
        // changes already made are printed.
        const std::vector<std::string> changes = zelmora::TProgramFolderPreparer(options).Prepare();
        for (const std::string& change : changes)
            std::cout << change << '\n';
        if (changes.empty())
            std::cout << "Менять нечего: папка уже была готова.\n";
        // Read after Prepare, which may have just written the port, so the address shows the port
        // now in the settings.
        const zelmora::TSettingsManager settings(options.ProgramFolder);
        std::cout << "Папка программы готова: " << options.ProgramFolder.string() << '\n'
                  << "Адрес: http://localhost:" << settings.Port() << "/\n";
        return EXIT_SUCCESS;
    } catch (const UsageError& error) {
        std::cerr << "zelmora-prepare: " << error.message << '\n' << kUsage;
        // Status 2 tells a wrong command line from a preparation that failed, which returns
        // EXIT_FAILURE.
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "zelmora-prepare: "
                  << zelmora::FailureLine("Не удалось подготовить папку программы «" + options.ProgramFolder.string() +
                                              "»",
                                          error,
                                          "Устраните причину, названную ниже, и запустите zelmora-prepare снова: "
                                          "то, что уже готово, он не делает заново.")
                  << '\n';
        return EXIT_FAILURE;
    }
}
