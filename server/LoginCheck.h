#pragma once

#include "platform/Database.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelmora {

// What a login needs of the database: whether passwords are asked at all, and the users who are
// not deleted and hold the login (letter case and surrounding blanks ignored), by USER_ID.
struct TLoginCandidates {
    bool PasswordHidden = false;
    std::vector<std::pair<int, std::string>> Users;  // USER_ID and the stored password value
};

// The lookup of a login, prepared once on its connection and run again for each login. It lives no
// longer than that connection.
class TLoginQuery {
public:
    explicit TLoginQuery(db::Database& database);

    TLoginCandidates Find(const std::string& login);

private:
    db::Database& database_;
    std::string login_;  // bound: set before each run
    soci::row passwordShownRow_;
    soci::row userRow_;
    soci::statement passwordShown_;
    soci::statement users_;
};

// USER_ID of the first candidate whose stored password the posted one opens (any, when passwords
// are not asked), or -1. A password not hashed yet is compared as stored. This is the slow part of
// a login: a password hash is checked, also for a login that nobody holds.
int MatchLogin(const TLoginCandidates& candidates, const std::string& password);

// How long one password check takes here, measured now (the first check made also readies the
// hash that unknown logins are checked against).
std::chrono::microseconds TimePasswordCheck();

// Checks logins on a read connection of its own, so that the slow hash check of a login needs
// no lock of the server's nor its connection. Thread-safe: the lookup is serialised,
// the hash checks run side by side on the callers' threads.
class TLoginLookup {
public:
    explicit TLoginLookup(std::filesystem::path databaseFile);

    // USER_ID of the user the login and password open, or -1. DatabaseError when the database
    // cannot be read.
    int Check(const std::string& login, const std::string& password);

private:
    struct TConnection {
        explicit TConnection(const std::filesystem::path& file);
        db::Database database;
        TLoginQuery query;
    };

    std::filesystem::path file_;
    std::mutex mutex_;
    // Opened when first needed, and again after a failure.
    std::optional<TConnection> connection_;
};

}  // namespace zelmora
