#pragma once

#include "console/storage/RecordGone.h"
#include "model/MarkProfile.h"
#include "platform/Database.h"
#include "profiles/ViewProfile.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::console {

// The folders of view profiles and mark profiles: one XML file per profile, named by the
// VIEWPROF and MARKPROF columns of the tests that use it. The operations come in twins, one per
// kind. Names are plain file names, as CheckProfileName allows them.
class TProfileFolders {
public:
    inline static const std::string kProfileExists = "Профиль с таким именем уже существует.\r\nДайте другое имя профилю";
    inline static const std::string kForbiddenCharacters =
        "Имя пофиля не должно содержать символов\r\n\\ / : * ? \" < > |";

    TProfileFolders(std::filesystem::path viewFolder, std::filesystem::path markFolder, db::Database& database);

    // Writes a new profile and returns its name; a name already taken, in any letter case, is
    // refused before anything is written.
    std::string AddViewProfile(std::string_view name, const TViewProfile& profile);
    std::string AddMarkProfile(std::string_view name, const TMarkProfile& profile);
    // Replaces the profile's file as a whole; a file removed meanwhile raises ERecordGone.
    // Profiles are written with the access of the programs' own files (a folder shared with the
    // server's group passes it on), whatever the console's umask.
    void UpdateViewProfile(std::string_view name, const TViewProfile& profile);
    void UpdateMarkProfile(std::string_view name, const TMarkProfile& profile);
    // Null for a view profile that does not load; a mark profile's load error reaches the caller.
    // A file that is not there raises ERecordGone.
    std::unique_ptr<TViewProfile> LoadViewProfile(std::string_view name) const;
    std::unique_ptr<TMarkProfile> LoadMarkProfile(std::string_view name) const;
    // Refused while a Tests row, deleted or not, names the profile; a file that stays raises Error.
    void DeleteViewProfile(std::string_view name);
    void DeleteMarkProfile(std::string_view name);
    // The files whose extension is ".xml" in any letter case, by name.
    std::vector<std::string> GetViewProfileNames() const;
    std::vector<std::string> GetMarkProfileNames() const;
    // The first free name stem + number + ".XML", counting on from the base's own trailing number.
    std::string NewViewProfileName(std::string_view base) const;
    std::string NewMarkProfileName(std::string_view base) const;

    // Raises Error, with the message the user sees, unless `name` may name a profile: not empty,
    // no control characters, no leading dot, none of \ / : * ? " < > |. The editors check the
    // typed name by it, every operation here the file name.
    static void CheckProfileName(std::string_view name);

private:
    struct Kind {
        std::filesystem::path folder;
        std::string_view column;
        TRecordKind record;
    };
    template <class Write>
    std::string Add(const Kind& kind, std::string_view name, const Write& write);
    template <class Write>
    void Update(const Kind& kind, std::string_view name, const Write& write);
    void Delete(const Kind& kind, std::string_view name);
    std::filesystem::path Existing(const Kind& kind, std::string_view name) const;
    // The file of a profile the list showed; raises ERecordGone when it is there no more.
    std::filesystem::path Stored(const Kind& kind, std::string_view name) const;
    static std::vector<std::string> Names(const Kind& kind);
    static std::string NewName(const Kind& kind, std::string_view base);

    Kind view_;
    Kind mark_;
    db::Database& database_;
};

}  // namespace zelmora::console
