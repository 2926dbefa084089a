/*
 * Decides which user a login and password open, in two steps with different costs. TLoginQuery
 * reads the candidates with prepared statements, and MatchLogin then compares passwords without
 * touching the database. TLoginLookup joins the two on a connection of its own and holds its mutex
 * for the first step only.
 */
#include "server/LoginCheck.h"

#include "database/LoginOptions.h"
#include "platform/DatabaseValues.h"
#include "platform/KeptQuery.h"
#include "platform/PasswordHash.h"
#include "platform/Utf8Text.h"

namespace zelmora {

// The statements are bound to login_ and the row members by reference, so those are declared
// before the statements and must outlive them.
TLoginQuery::TLoginQuery(db::Database& database)
    : database_(database),
      passwordShown_(database.Run([&]() -> soci::statement {
          return (database.Session().prepare << kPasswordShownQuery, soci::into(passwordShownRow_));
      })),
      // Logins are stored trimmed; trim() finds those an older version stored with spaces around.
      users_(database.Run([&]() -> soci::statement {
          const db::SqlDialect& d = database.Dialect();
          return (database.Session().prepare << "SELECT USER_ID,SYSPASSWORD FROM Users WHERE DELETED=0 AND " +
                                                    d.NoCase("trim(SYSLOGIN)") + "=" + d.NoCase(":parSysLogin") +
                                                    " ORDER BY USER_ID",
                  soci::use(login_, "parSysLogin"), soci::into(userRow_));
      }))
{
}

TLoginCandidates TLoginQuery::Find(const std::string& login)
{
    TLoginCandidates candidates;
    login_ = Trim(login);
    // A blank login never reaches the query, so it finds nobody even when passwords are hidden;
    // PasswordHidden stays false and MatchLogin gives -1.
    if (login_.empty())
        return candidates;
    return database_.Run([&] {
        // The row holds a setting only when one was fetched, so found is passed along with it.
        const bool found = db::FetchFirst(passwordShown_, passwordShownRow_, [](const soci::row&) {});
        candidates.PasswordHidden = PasswordHiddenBy(found, passwordShownRow_);
        db::FetchEach(users_, userRow_, [&](const soci::row& row) {
            candidates.Users.emplace_back(static_cast<int>(db::IntegerAt(row, 0)), db::TextAt(row, 1));
        });
        return candidates;
    });
}

int MatchLogin(const TLoginCandidates& candidates, const std::string& password)
{
    // Find orders users by USER_ID, so the front is the lowest id among those sharing the login.
    if (candidates.PasswordHidden)
        return candidates.Users.empty() ? -1 : candidates.Users.front().first;
    bool hashChecked = false;
    int found = -1;
    for (const auto& [userId, stored] : candidates.Users) {
        // The posted password is not trimmed: a blank typed after it is a wrong password.
        const std::string trimmed = Trim(stored);
        const bool hashed = IsPasswordHash(trimmed);
        // An empty stored value goes to PasswordMatches, not to the plain comparison, but does not
        // count as a hash checked.
        const bool matches = hashed || trimmed.empty() ? PasswordMatches(trimmed, password)
                                                       : PlainPasswordMatches(trimmed, password);
        hashChecked = hashChecked || hashed;
        if (matches) {
            found = userId;
            break;
        }
    }
    // An unknown login, and one without a hash to check, take as long as a wrong password: how
    // soon the answer comes tells nothing of which logins exist.
    if (!hashChecked)
        SpendPasswordCheck(password);
    return found;
}

std::chrono::microseconds TimePasswordCheck()
{
    // This first check is left out of the measurement because it may include one-time preparation.
    SpendPasswordCheck({});
    const auto began = std::chrono::steady_clock::now();
    SpendPasswordCheck({});
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
}

// The query refers to the database member, which is therefore declared first: built before the
// query and destroyed after it.
TLoginLookup::TConnection::TConnection(const std::filesystem::path& file)
    : database(db::Database::Open(file)), query(database)
{
}

TLoginLookup::TLoginLookup(std::filesystem::path databaseFile) : file_(std::move(databaseFile)) {}

int TLoginLookup::Check(const std::string& login, const std::string& password)
{
    TLoginCandidates candidates;
    {
        std::lock_guard lock(mutex_);
        try {
            if (!connection_)
                connection_.emplace(file_);
            candidates = connection_->query.Find(login);
        } catch (...) {
            // Whatever failed, the connection is dropped and the error passed on; the next call
            // opens a fresh one instead of reusing prepared statements in an unknown state.
            connection_.reset();
            throw;
        }
    }
    // Outside the lock: candidates is a local copy, so a slow hash check holds up no other lookup.
    return MatchLogin(candidates, password);
}

}  // namespace zelmora
