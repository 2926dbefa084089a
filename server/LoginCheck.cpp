#include "server/LoginCheck.h"

#include "database/LoginOptions.h"
#include "platform/DatabaseValues.h"
#include "platform/PasswordHash.h"
#include "platform/Utf8Text.h"

namespace zelmora {

TLoginCandidates FindLoginCandidates(db::Database& database, const std::string& login)
{
    TLoginCandidates candidates;
    const std::string trimmed = Trim(login);
    if (trimmed.empty())
        return candidates;
    return database.Run([&] {
        soci::session& sql = database.Session();
        candidates.PasswordHidden = ReadLoginFlags(database).PasswordHidden;
        // Logins are stored trimmed; trim() finds those an older version stored with spaces around.
        const db::SqlDialect& d = database.Dialect();
        const soci::rowset<soci::row> rows =
            (sql.prepare << "SELECT USER_ID,SYSPASSWORD FROM Users WHERE DELETED=0 AND " + d.NoCase("trim(SYSLOGIN)") +
                                "=" + d.NoCase(":parSysLogin") + " ORDER BY USER_ID",
             soci::use(trimmed, "parSysLogin"));
        for (const soci::row& row : rows)
            candidates.Users.emplace_back(static_cast<int>(db::IntegerAt(row, 0)), db::TextAt(row, 1));
        return candidates;
    });
}

int MatchLogin(const TLoginCandidates& candidates, const std::string& password)
{
    for (const auto& [userId, stored] : candidates.Users) {
        // The posted password is not trimmed: a blank typed after it is a wrong password.
        if (candidates.PasswordHidden || PasswordMatches(stored, password))
            return userId;
    }
    return -1;
}

TLoginLookup::TLoginLookup(std::filesystem::path databaseFile) : file_(std::move(databaseFile)) {}

int TLoginLookup::Check(const std::string& login, const std::string& password)
{
    TLoginCandidates candidates;
    {
        std::lock_guard lock(mutex_);
        try {
            if (!database_)
                database_.emplace(db::Database::Open(file_));
            candidates = FindLoginCandidates(*database_, login);
        } catch (...) {
            database_.reset();
            throw;
        }
    }
    return MatchLogin(candidates, password);
}

}  // namespace zelmora
