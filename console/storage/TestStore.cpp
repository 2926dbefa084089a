#include "console/storage/TestStore.h"

#include "database/TestRows.h"
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/ValidityIssue.h"
#include "model/archive/ZipHandles.h"
#include "model/kinds/QuestionKinds.h"
#include "platform/Errors.h"
#include "platform/FileCause.h"
#include "platform/FileNames.h"
#include "platform/PrivateAccess.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace zelmora::console {

namespace fs = std::filesystem;
using namespace zip_handles;

namespace {

constexpr std::string_view kContentName = "content.xml";

// The archive's name without its last extension, as the folder is named.
std::string BaseName(const fs::path& file)
{
    const std::string name = file.filename().string();
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Whether a Unix mode that an archive gives an entry makes it something else than a plain file.
// Many writers (Python's zipfile among them) give only the permission bits: that is a plain file.
bool NamesAnotherFileType(zip_uint32_t mode)
{
    return (mode & S_IFMT) != 0 && !S_ISREG(mode);
}

// Refuses archives whose entries are not all plain files under plain names: the unpacker would
// pass them over, and a test that lost some of its files is not the test its author wrote.
void RequirePlainEntries(const fs::path& file)
{
    int code = 0;
    const Archive archive(zip_open(file.c_str(), ZIP_RDONLY, &code));
    if (!archive)
        throw ECausedError(ZipOpenCause(code), ErrorText(code), file.string());
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const auto at = static_cast<zip_uint64_t>(index);
        const char* name = zip_get_name(archive.get(), at, ZIP_FL_ENC_GUESS);
        if (!name || !IsSafeBareFileName(name))
            throw Error("В архиве есть запись «" + std::string(name ? name : "") + "», которая не является файлом теста");
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive.get(), at, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && NamesAnotherFileType(attributes >> 16))
            throw Error("В архиве есть запись «" + std::string(name) + "», которая не является обычным файлом");
    }
}

}  // namespace

// A hidden folder inside the storage that a test is unpacked into; removed with what it holds
// unless it was moved into place.
class TTestStore::Staging {
public:
    explicit Staging(const fs::path& store)
    {
        std::error_code error;
        if (fs::create_directories(store, error))
            RestrictAccess(store);
        std::string pattern = (store / ".import-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw Error("cannot create folder '" + pattern + "': " + std::strerror(errno));
        path_ = pattern;
    }
    Staging(Staging&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    Staging& operator=(Staging&&) = delete;
    ~Staging()
    {
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }

    const fs::path& Path() const { return path_; }

    // Moves the folder to `target`, never over anything already there.
    void MoveTo(const fs::path& target)
    {
        if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
            throw Error("cannot create folder '" + target.string() + "': " + std::strerror(errno));
        path_.clear();
    }

private:
    fs::path path_;
};

TTestStore::TTestStore(fs::path storeFolder, db::Database& database, UnpackLimits limits)
    : storeFolder_(std::move(storeFolder)), database_(database), limits_(limits)
{
    RegisterQuestionKinds();
}

std::string TTestStore::ClashText(std::string_view folder)
{
    return "Документ с таким именем уже есть в хранилище.\r\nНовый документ будет сохранен с именем " +
           std::string(folder);
}

TTestStore::Staging TTestStore::Unpack(const fs::path& file) const
{
    Staging staging(storeFolder_);
    // What failed, told on the message's second line: the failure's own words where they are the
    // user's, else the step that failed with the failure's detail.
    std::string step = "Архив не удалось прочитать";
    try {
        RequirePlainEntries(file);
        step = "Архив не удалось распаковать";
        UnpackArchive(file, staging.Path(), limits_);
        // The answers are in there: only the server's account and its group may read them.
        RestrictAccessBelow(staging.Path());
        step = "Файл content.xml не читается как тест";
        TTestDoc scratch;
        TTestParserObj().LoadFromFile(staging.Path() / kContentName, scratch);
    } catch (const EInvalidDocument& invalid) {
        throw Error(kBrokenTest + "\r\nФайл content.xml не соответствует схеме теста: " + invalid.Words() + ".");
    } catch (const ECausedError& error) {
        // A full disk or a file that is not an archive at all is no error of the test: the
        // message says what is wrong and names the file the administrator chose.
        if (error.Cause() != TFailureCause::Other)
            throw Error(FailureMessage("Не удалось импортировать тест из файла «" + file.string() + "»", error));
        throw Error(kBrokenTest + "\r\n" + step + ": " + error.what());
    } catch (const std::exception& error) {
        const std::string what = error.what();
        const bool russian = !what.empty() && static_cast<unsigned char>(what[0]) >= 0xD0;
        throw Error(kBrokenTest + "\r\n" + (russian ? what : step + ": " + what) + (russian ? "." : ""));
    }
    return staging;
}

void TTestStore::CheckTestArchive(const fs::path& file) const { Unpack(file); }

std::optional<std::string> TTestStore::ImportTestFile(const fs::path& file, const ClashQuestion& ask)
{
    const std::string base = BaseName(file);
    if (!IsTestFolderName(base))
        throw Error("Недопустимое имя файла теста: " + file.filename().string());
    std::string candidate = base;
    std::error_code error;
    for (int n = 1; fs::exists(fs::symlink_status(storeFolder_ / candidate, error)); ++n)
        candidate = base + "_" + std::to_string(n);
    if (candidate != base && !(ask && ask(candidate)))
        return std::nullopt;
    Staging staging = Unpack(file);
    staging.MoveTo(storeFolder_ / candidate);
    return candidate;
}

std::vector<std::string> TTestStore::GetStoreFolders() const
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(storeFolder_, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TStoredTests TTestStore::StoredTests(std::string_view select) const
{
    TStoredTests list;
    for (const std::string& entry : GetStoreFolders()) {
        const auto content = TestFolderContent(storeFolder_, entry);
        if (!content)
            continue;
        try {
            TTestDoc doc;
            TTestParserObj().LoadFromFile(*content, doc);
            list.Tests.push_back({entry, doc.Name, doc.Author});
        } catch (const std::exception&) {
            // A folder that does not hold a readable test is not listed.
        }
    }
    if (!list.Tests.empty()) {
        const auto found = std::find_if(list.Tests.begin(), list.Tests.end(),
                                        [&](const TStoredTest& test) { return test.Folder == select; });
        list.Selected = found == list.Tests.end() ? 0 : static_cast<std::size_t>(found - list.Tests.begin());
    }
    return list;
}

bool TTestStore::InUse(const std::string& entry)
{
    return database_.Run([&] {
        soci::session& sql = database_.Session();
        int id = 0;
        // A name stored with trailing blanks still protects its folder.
        sql << "SELECT TEST_ID FROM Tests WHERE TESTFILE=:TestFile OR TRIM(TESTFILE)=:TrimmedFile",
            soci::use(entry, "TestFile"), soci::use(entry, "TrimmedFile"), soci::into(id);
        if (sql.got_data())
            return true;
        sql << "SELECT REP_ID FROM Reports WHERE TESTFILE=:TestFile OR TRIM(TESTFILE)=:TrimmedFile",
            soci::use(entry, "TestFile"), soci::use(entry, "TrimmedFile"), soci::into(id);
        return sql.got_data();
    });
}

void TTestStore::CleanTestStore(const Progress& progress)
{
    const std::vector<std::string> entries = GetStoreFolders();
    const int count = static_cast<int>(entries.size());
    if (progress && !progress(0, count))
        return;
    for (int done = 0; done < count;) {
        const std::string& entry = entries[static_cast<std::size_t>(done)];
        if (!InUse(entry)) {
            // The exact entry: its name is never read as a mask, and links are removed, not followed.
            std::error_code ignored;
            fs::remove_all(storeFolder_ / entry, ignored);
        }
        ++done;
        if (progress && !progress(done, count))
            return;
    }
}

}  // namespace zelmora::console
