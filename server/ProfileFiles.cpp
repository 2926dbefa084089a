/*
 * Turns a profile name into a loaded profile in two steps: look the name up in the folder, then
 * parse the file found. The two functions differ in their fallback, a default-constructed view
 * profile or a null mark profile, and neither keeps any state.
 */
#include "server/ProfileFiles.h"

#include "model/TestParserObj.h"
#include "platform/Errors.h"
#include "platform/FailureLine.h"
#include "platform/FileNames.h"
#include "server/ServerLog.h"


namespace zelmora {

TViewProfile ReadViewProfile(const std::filesystem::path& folder, std::string_view name, TServerLog& log)
{
    TViewProfile profile;
    // No match leaves the defaults without a log line; only a file that is found but fails to load
    // is reported.
    if (const auto file = FindInFolderNoCase(folder, name)) {
        TViewProfile loaded;
        try {
            loaded.LoadFromFile(*file);
            profile = std::move(loaded);
        } catch (const Error& error) {
            // A file that does not read leaves every default, not half of the file.
            log.Line(FailureLine("Не удается прочитать профиль просмотра «" + file->string() + "»", error,
                                 "Тест показывается с настройками просмотра по умолчанию, пока файл не исправлен "
                                 "или профиль не сохранен заново в консоли."));
        }
    }
    return profile;
}

std::unique_ptr<TMarkProfile> ReadMarkProfile(const TTestParserObj& parser, const std::filesystem::path& folder,
                                              std::string_view name, TServerLog& log)
{
    const auto file = FindInFolderNoCase(folder, name);
    // Null means no mark profile, so callers must test the pointer before using it.
    if (!file)
        return nullptr;
    try {
        return parser.LoadMarkProfile(*file);
    } catch (const Error& error) {
        log.Line(FailureLine("Не удается прочитать профиль оценок «" + file->string() + "»", error,
                             "Тест не выставляет оценку, пока файл не исправлен или профиль не сохранен заново в "
                             "консоли."));
        return nullptr;
    }
}

}  // namespace zelmora
