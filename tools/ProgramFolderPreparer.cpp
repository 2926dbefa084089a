#include "tools/ProgramFolderPreparer.h"

#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"
#include "platform/FileNames.h"
#include "platform/IniFile.h"
#include "platform/PrivateAccess.h"
#include "platform/ProgramFolder.h"
#include "console/core/DataModule2.h"
#include "database/DatabaseCreator.h"
#include "database/TestRows.h"
#include "server/DataManager.h"
#include "server/SettingsManager.h"

#include <map>

namespace zelmora {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMarkProfile = "five-point.xml";

bool IsUnder(const fs::path& relative, std::string_view folder)
{
    const fs::path rest = relative.lexically_relative(fs::path(folder));
    return !rest.empty() && *rest.begin() != "..";
}

// The folder's own state, which a preparation makes but never copies from the assembled tree.
bool IsFolderState(const fs::path& relative)
{
    return IsUnder(relative, folders::kCache) || IsUnder(relative, folders::kReports) ||
           relative == "relaybrook.ini" || relative.generic_string().starts_with("data/tsdat.db") ||
           relative == TDatabaseCreator::MarkerFile(TDatabaseCreator::kFileInProgramFolder);
}

bool IsExecutable(const fs::directory_entry& entry)
{
    return (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none;
}

// The plain files directly in a folder, by name, with their bytes; nothing when the folder holds
// anything else. A test's storage folder is flat: an import unpacks every entry straight into it.
std::optional<std::map<std::string, std::string>> FlatFiles(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_symlink() || !entry.is_regular_file())
            return std::nullopt;
        files.emplace(entry.path().filename().string(), ReadFileBytes(entry.path()));
    }
    return files;
}

// Proves that the sample is a test the server can load, as an import checks an archive.
void CheckSampleTest(const fs::path& sample)
{
    const std::optional<fs::path> content = FindInFolderNoCase(sample, "content.xml");
    if (!content)
        throw Error("cannot find content.xml in the sample test '" + sample.string() + "'");
    RegisterQuestionKinds();
    TTestDoc scratch;
    try {
        TTestParserObj().LoadFromFile(*content, scratch);
    } catch (const std::exception& error) {
        throw Error("cannot load the sample test '" + content->string() + "': " + error.what());
    }
}

std::string Quoted(const std::string& name) { return "«" + name + "»"; }

}  // namespace

TProgramFolderPreparer::TProgramFolderPreparer(Options options) : options_(std::move(options)) {}

std::vector<console::TTestInfo> TProgramFolderPreparer::DemoTests() const
{
    const auto record = [](std::string name, std::string viewProfile, std::chrono::seconds time) {
        console::TTestInfo test;
        test.TestName = std::move(name);
        test.TestTime = time;
        test.MarkProf = kMarkProfile;
        test.ViewProf = std::move(viewProfile);
        return test;
    };
    const std::chrono::seconds none{0};
    return {
        record("Математика: пошаговый режим", "step.xml", none),
        record("Математика: весь тест на одной странице", "list.xml", none),
        record("Математика: пошагово с подсказками", "stepmsg.xml", none),
        record("Математика: тест на время", "step.xml", options_.TimedTestLimit),
    };
}

std::vector<std::string> TProgramFolderPreparer::Prepare()
{
    changes_.clear();
    InstallDataFiles();
    MakeFolders();
    AddDemoTests(StoreSampleTest());
    WriteSettings();
    return changes_;
}

void TProgramFolderPreparer::InstallDataFiles()
{
    InstallTree(options_.SourceRoot / "Programs", options_.ProgramFolder);
    InstallTree(options_.SourceRoot / "Shared", (options_.ProgramFolder / "../Shared").lexically_normal());
}

// Copies the data files of one folder of the assembled tree: every plain file that is not a
// program, not hidden and not the folder's own state, when the copy is missing or differs.
void TProgramFolderPreparer::InstallTree(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    if (!fs::is_directory(from, error))
        throw Error("cannot find the assembled folder '" + from.string() + "'");
    if (fs::exists(to, error) && fs::equivalent(from, to, error))
        return;
    int copied = 0;
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), from);
        const bool hidden = it->path().filename().string().starts_with(".");
        if (hidden || it->is_symlink() || IsFolderState(relative)) {
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory()) {
            fs::create_directories(to / relative);
            continue;
        }
        if (!it->is_regular_file() || IsExecutable(*it))
            continue;
        const std::string bytes = ReadFileBytes(it->path());
        const fs::path target = to / relative;
        if (fs::exists(target, error) && ReadFileBytes(target) == bytes)
            continue;
        fs::create_directories(target.parent_path());
        ReplaceFileAtomically(target, bytes);
        ++copied;
    }
    if (copied > 0)
        changes_.push_back("Установлено файлов данных в папку «" + to.string() + "»: " + std::to_string(copied));
}

void TProgramFolderPreparer::MakeFolders()
{
    for (const std::string_view folder :
         {folders::kCache, folders::kData, folders::kReports, folders::kMarkProfiles, folders::kViewProfiles})
        fs::create_directories(options_.ProgramFolder / folder);
}

// Stores the sample as an import stores an archive: in a folder of the test storage named after
// it, with "_1", "_2" ... when another test holds the name. A folder that already holds exactly
// the sample is the one stored before and is used again.
std::string TProgramFolderPreparer::StoreSampleTest()
{
    const fs::path sample = options_.SourceRoot / "Samples" / kSampleTest;
    std::error_code error;
    if (!fs::is_directory(sample, error))
        throw Error("cannot find the sample test '" + sample.string() + "'");
    CheckSampleTest(sample);
    const std::optional<std::map<std::string, std::string>> files = FlatFiles(sample);
    if (!files)
        throw Error("cannot store the sample test '" + sample.string() + "': it holds more than plain files");
    const fs::path store = options_.ProgramFolder / folders::kCache;
    for (int n = 0;; ++n) {
        const std::string name = std::string(kSampleTest) + (n == 0 ? "" : "_" + std::to_string(n));
        const fs::path folder = store / name;
        if (fs::symlink_status(folder, error).type() == fs::file_type::not_found) {
            fs::create_directory(folder);
            for (const auto& [file, bytes] : *files)
                ReplaceFileAtomically(folder / file, bytes);
            RestrictAccessBelow(folder);
            changes_.push_back("Образец теста сохранен в папку «" + (fs::path(folders::kCache) / name).string() + "»");
            return name;
        }
        if (fs::is_directory(fs::symlink_status(folder, error)) && FlatFiles(folder) == files)
            return name;
    }
}

// The server makes the database; the tests are put into service and appointed as the console does it.
void TProgramFolderPreparer::AddDemoTests(const std::string& testFolder)
{
    const TSettingsManager settings(options_.ProgramFolder);
    std::error_code error;
    const bool existed = fs::exists(settings.DatabaseFile(), error);
    // Opening the database as the server does makes it when it is missing.
    static_cast<void>(TDataManager(settings));
    if (!existed)
        changes_.push_back("Создана база данных «" +
                           fs::relative(settings.DatabaseFile(), options_.ProgramFolder).string() + "»");

    console::TDataModule2 module(console::TDataPaths::InProgramFolder(options_.ProgramFolder));
    module.Connect();
    for (console::TTestInfo test : DemoTests()) {
        test.TestFile = testFolder;
        std::optional<int> testId = FindTest(module.Connection(), test.TestName, test.TestFile);
        if (!testId) {
            testId = module.AddTest(test);
            changes_.push_back("Добавлен тест " + Quoted(test.TestName));
        }
        console::TAppointsList participants = module.GetAppointments(*testId);
        console::TAppointInfo& everybody = participants.front();
        if (!everybody.Appointed) {
            everybody.Appointed = true;
            module.SaveAppointments(*testId, participants);
            changes_.push_back("Тест " + Quoted(test.TestName) + " назначен всем");
        }
    }
}

// Sets the port and leaves every other setting, the style included, as the server's default.
void TProgramFolderPreparer::WriteSettings()
{
    IniFile ini(TSettingsManager(options_.ProgramFolder).IniFile());
    constexpr std::string_view section = "TCP_SETTINGS", key = "Port";
    const bool present = ini.ValueExists(section, key);
    const std::int32_t current = ini.ReadInteger(section, key, 0);
    const bool usable = present && current >= 1 && current <= 65535;
    const std::int32_t port = options_.Port ? *options_.Port : (usable ? current : kDefaultPort);
    if (present && current == port)
        return;
    ini.WriteInteger(section, key, port);
    ini.Save();
    changes_.push_back("Порт " + std::to_string(port) + " записан в файл «" + ini.File().filename().string() + "»");
}

}  // namespace zelmora
