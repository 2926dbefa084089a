/*
 * Keeps view and mark profiles as files in two folders, with one set of private operations serving
 * both kinds through a Kind that holds the folder, the Tests column and the record kind. Names are
 * checked before they are joined to a folder. New and changed profiles are first written to a
 * hidden file in the same folder, then linked or renamed into place. The database is consulted
 * only for deletion, to find tests that still name the profile.
 */
#include "console/storage/ProfileFolders.h"

#include "platform/FileCause.h"

#include "model/MarkProfileFile.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/PrivateAccess.h"
#include "platform/Utf8Text.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace zelmora::console {

namespace fs = std::filesystem;

namespace {

// The slash matters most on this platform: names are appended to a folder path, and a slash would
// lead to another folder.
constexpr std::string_view kForbidden = "\\/:*?\"<>|";

// A file beside the profiles that no list shows, removed when it goes.
class HiddenTempFile {
public:
    // The file has to lie in the profile folder itself, because link and rename do not work across
    // file systems. mkstemp replaces the X's in the pattern in place, so the pattern holds the
    // real name afterwards.
    explicit HiddenTempFile(const fs::path& folder)
    {
        std::string pattern = (folder / ".profile-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            throw Error("cannot create file '" + pattern + "': " + std::strerror(errno));
        ::close(fd);
        path_ = pattern;
    }
    // A copy would remove the same file a second time, possibly while the other object still needs
    // it.
    HiddenTempFile(const HiddenTempFile&) = delete;
    HiddenTempFile& operator=(const HiddenTempFile&) = delete;
    // Runs on success and on failure alike. After a link it takes away only the hidden name and
    // the profile keeps its content; after a rename the hidden name no longer exists and there is
    // nothing to remove.
    ~HiddenTempFile()
    {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Writes a profile whole into the hidden file, with the access of the folder's own files, before
// it is put in place: it is never seen half written or with other rights.
template <class Write>
void WriteHidden(const HiddenTempFile& temp, const Write& write)
{
    write(temp.Path());
    RestrictAccess(temp.Path());
}

}  // namespace

// The database is held by reference and must outlive this object.
TProfileFolders::TProfileFolders(fs::path viewFolder, fs::path markFolder, db::Database& database)
    : view_{std::move(viewFolder), "VIEWPROF", TRecordKind::ViewProfile},
      mark_{std::move(markFolder), "MARKPROF", TRecordKind::MarkProfile},
      database_(database)
{
}

void TProfileFolders::CheckProfileName(std::string_view name)
{
    if (name.empty())
        throw Error("Имя профиля не задано");
    if (name.find_first_of(kForbidden) != std::string_view::npos)
        throw Error(kForbiddenCharacters);
    // Control characters cannot be seen in the lists, and a leading dot hides the file from them.
    for (const char c : name) {
        // Without the cast, bytes of Cyrillic letters would be negative where char is signed (0xD0
        // is -48) and would be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            throw Error("Имя профиля не должно содержать управляющих символов");
    }
    if (name.starts_with('.'))
        throw Error("Имя профиля не должно начинаться с точки");
}

template <class Write>
std::string TProfileFolders::Add(const Kind& kind, std::string_view name, const Write& write)
{
    CheckProfileName(name);
    // File names here may differ by case alone, and the link below notices only an identical
    // spelling, so \"Test.xml\" beside \"TEST.XML\" has to be caught by this search.
    if (FindInFolderNoCase(kind.folder, name))
        throw Error(kProfileExists);
    std::error_code error;
    // The error is left unread: if the folder cannot be made, creating the hidden file fails next
    // and raises it.
    fs::create_directories(kind.folder, error);
    const HiddenTempFile temp(kind.folder);
    WriteHidden(temp, write);
    // A link is made only where no file is, so a profile written meanwhile is never replaced.
    const fs::path target = kind.folder / name;
    if (::link(temp.Path().c_str(), target.c_str()) != 0) {
        if (errno == EEXIST)
            throw Error(kProfileExists);
        throw Error("cannot create file '" + target.string() + "': " + std::strerror(errno));
    }
    return std::string(name);
}

std::string TProfileFolders::AddViewProfile(std::string_view name, const TViewProfile& profile)
{
    return Add(view_, name, [&](const fs::path& file) { profile.SaveToFile(file); });
}

std::string TProfileFolders::AddMarkProfile(std::string_view name, const TMarkProfile& profile)
{
    return Add(mark_, name, [&](const fs::path& file) { SaveMarkProfile(profile, file); });
}

fs::path TProfileFolders::Existing(const Kind& kind, std::string_view name) const
{
    CheckProfileName(name);
    return FindInFolderNoCase(kind.folder, name).value_or(kind.folder / name);
}

// Returns the path as spelled on disk, which may differ in case from the name asked for.
fs::path TProfileFolders::Stored(const Kind& kind, std::string_view name) const
{
    CheckProfileName(name);
    std::optional<fs::path> file = FindInFolderNoCase(kind.folder, name);
    if (!file)
        throw ERecordGone(kind.record);
    return *file;
}

template <class Write>
void TProfileFolders::Update(const Kind& kind, std::string_view name, const Write& write)
{
    // Looked up before anything is written, so a missing profile raises ERecordGone. Using the
    // spelling on disk makes an update of \"a.xml\" replace \"A.XML\" instead of adding a second
    // file.
    const fs::path target = Stored(kind, name);
    const HiddenTempFile temp(kind.folder);
    WriteHidden(temp, write);
    // Renamed over the old file: a reader holding that one keeps it whole.
    if (::rename(temp.Path().c_str(), target.c_str()) != 0)
        throw Error("cannot replace file '" + target.string() + "': " + std::strerror(errno));
}

void TProfileFolders::UpdateViewProfile(std::string_view name, const TViewProfile& profile)
{
    Update(view_, name, [&](const fs::path& file) { profile.SaveToFile(file); });
}

void TProfileFolders::UpdateMarkProfile(std::string_view name, const TMarkProfile& profile)
{
    Update(mark_, name, [&](const fs::path& file) { SaveMarkProfile(profile, file); });
}

std::unique_ptr<TViewProfile> TProfileFolders::LoadViewProfile(std::string_view name) const
{
    // Must stay outside the try block: ERecordGone is itself an Error and would otherwise be
    // turned into a null result.
    const fs::path file = Stored(view_, name);
    try {
        auto profile = std::make_unique<TViewProfile>();
        profile->LoadFromFile(file);
        return profile;
    } catch (const Error&) {
        return nullptr;
    }
}

std::unique_ptr<TMarkProfile> TProfileFolders::LoadMarkProfile(std::string_view name) const
{
    // The qualification is needed, since the member of the same name hides the free function that
    // parses the file.
    return zelmora::LoadMarkProfile(Stored(mark_, name));
}

void TProfileFolders::Delete(const Kind& kind, std::string_view name)
{
    CheckProfileName(name);
    const std::string profile(name);
    const bool used = database_.Run([&] {
        soci::session& sql = database_.Session();
        int id = 0;
        // A column name cannot be bound as a parameter, so it is joined into the text from the
        // constructor's literals; the profile name is bound. Only whether a row came back matters,
        // not the id.
        sql << "SELECT TEST_ID FROM Tests WHERE " + std::string(kind.column) + "=:ProfName",
            soci::use(profile, "ProfName"), soci::into(id);
        return sql.got_data();
    });
    if (used)
        throw Error("Профиль " + profile + " не может быть удален,\r\nпоскольку есть тесты, использующие этот профиль");
    const fs::path file = kind.folder / name;
    std::error_code error;
    // A file that is already absent sets no error, so deleting it again succeeds quietly.
    fs::remove(file, error);
    if (error)
        throw Error("Не удается удалить файл профиля \"" + file.string() + "\": " + FileCauseText(error) + ".");
}

void TProfileFolders::DeleteViewProfile(std::string_view name) { Delete(view_, name); }

void TProfileFolders::DeleteMarkProfile(std::string_view name) { Delete(mark_, name); }

std::vector<std::string> TProfileFolders::Names(const Kind& kind)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error argument, a folder that is missing or cannot be opened yields an empty list
    // instead of an exception.
    for (const auto& entry : fs::directory_iterator(kind.folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with('.') && SameTextNoCase(entry.path().extension().string(), ".xml") &&
            entry.is_regular_file(error))
            names.push_back(name);
    }
    // Orders by byte value, so \"B.xml\" comes before \"a.xml\".
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TProfileFolders::GetViewProfileNames() const { return Names(view_); }

std::vector<std::string> TProfileFolders::GetMarkProfileNames() const { return Names(mark_); }

// Splits the base into a stem and its trailing digits, then counts up until no file has the name
// in any case. From \"Profile7\" it tries Profile7.XML, then Profile8.XML; without digits it
// starts at 1, and leading zeros are lost, so \"P007\" gives P7.XML. The name is not reserved, and
// adding the profile checks it again.
std::string TProfileFolders::NewName(const Kind& kind, std::string_view base)
{
    std::size_t digits = base.size();
    while (digits > 0 && base[digits - 1] >= '0' && base[digits - 1] <= '9')
        --digits;
    const std::string stem(base.substr(0, digits));
    const std::string_view run = base.substr(digits);
    // Nine digits always fit; a longer run would wrap the count.
    if (run.size() > 9)
        throw Error("cannot make a profile name from '" + std::string(base) + "'");
    for (long long number = run.empty() ? 1 : std::stoll(std::string(run));; ++number) {
        const std::string candidate = stem + std::to_string(number) + ".XML";
        if (!FindInFolderNoCase(kind.folder, candidate))
            return candidate;
    }
}

std::string TProfileFolders::NewViewProfileName(std::string_view base) const { return NewName(view_, base); }

std::string TProfileFolders::NewMarkProfileName(std::string_view base) const { return NewName(mark_, base); }

}  // namespace zelmora::console
