/*
 * Finds the passwords stored as plain text, hashes them in batches and writes each hash over the
 * text it was made from, on a background thread with its own connection. Run opens the database
 * and calls Convert, which reads the whole list once with FindPlain, then alternates hashing
 * (slow, no transaction open) with Store (short, one transaction for a batch). A TPlainPassword
 * carries the user, the text as read and its hash between these steps. Since only rows that are
 * not hashes are picked, a later start resumes where this one ended.
 */
#include "server/PlainPasswords.h"

#include "platform/DatabaseValues.h"
#include "platform/FailureLine.h"
#include "platform/PasswordHash.h"
#include "platform/Utf8Text.h"
#include "server/http/SessionId.h"
#include "server/ServerLog.h"

#include <string>
#include <utility>
#include <vector>

namespace zelmora {

namespace {

// Another program writing (the console, the recorder) is waited for, not failed on.
constexpr std::chrono::milliseconds kBusyTimeout{10'000};

struct TPlainPassword {
    int UserId = 0;
    std::string Stored;
    std::string Hash;
};

// What replaces a stored plain password: its hash, or for one that cannot be hashed, the hash of
// a password nobody knows.
std::string HashedForStorage(const std::string& plain)
{
    if (IsHashablePassword(Trim(plain)))
        return StoredPassword(plain);
    return HashPassword(http::NewSessionId() + http::NewSessionId());
}

std::vector<TPlainPassword> FindPlain(db::Database& database)
{
    return database.Run([&] {
        std::vector<TPlainPassword> plain;
        const soci::rowset<soci::row> rows =
            database.Session().prepare << "SELECT USER_ID,SYSPASSWORD FROM Users WHERE SYSPASSWORD<>'' ORDER BY USER_ID";
        for (const soci::row& row : rows) {
            std::string stored = db::TextAt(row, 1);
            // Trimmed only for the test, so a hash with spaces around it is not hashed twice.
            // `stored` keeps the exact text, which Store compares with.
            if (!IsPasswordHash(Trim(stored)))
                plain.push_back({static_cast<int>(db::IntegerAt(row, 0)), std::move(stored), {}});
        }
        return plain;
    });
}

// The old text in the WHERE clause guards against a password changed since FindPlain: such a row
// no longer matches, and the UPDATE leaves it alone.
void Store(db::Database& database, const std::vector<TPlainPassword>& batch)
{
    database.Run([&] {
        db::Transaction transaction(database);
        for (const TPlainPassword& password : batch) {
            database.Session() << "UPDATE Users SET SYSPASSWORD=:parHash WHERE USER_ID=:parUserId AND "
                                  "SYSPASSWORD=:parStored",
                soci::use(password.Hash, "parHash"), soci::use(password.UserId, "parUserId"),
                soci::use(password.Stored, "parStored");
        }
        transaction.Commit();
    });
}

}  // namespace

TPlainPasswords::TPlainPasswords(std::filesystem::path databaseFile, TServerLog& log)
    : file_(std::move(databaseFile)), log_(log), worker_([this](std::stop_token stop) { Run(std::move(stop)); })
{
}

// The jthread requests stop and joins here. As the last member it goes first, while `file_` and
// `log_` that Run uses still exist.
TPlainPasswords::~TPlainPasswords() = default;

int TPlainPasswords::Convert(db::Database& database, std::stop_token stop)
{
    std::vector<TPlainPassword> plain = FindPlain(database);
    int hashed = 0;
    // With 250 plain passwords and kBatch 100 the batches hold 100, 100 and 50 users.
    for (std::size_t from = 0; from < plain.size() && !stop.stop_requested(); from += kBatch) {
        std::vector<TPlainPassword> batch;
        // A stop in mid-batch ends only the hashing: the users hashed so far are still stored
        // below.
        for (std::size_t i = from; i < std::min(plain.size(), from + kBatch) && !stop.stop_requested(); ++i) {
            plain[i].Hash = HashedForStorage(plain[i].Stored);
            batch.push_back(std::move(plain[i]));
        }
        Store(database, batch);
        hashed += static_cast<int>(batch.size());
    }
    return hashed;
}

void TPlainPasswords::Run(std::stop_token stop)
{
    try {
        db::Database database = db::Database::Open(file_);
        database.SetBusyTimeout(kBusyTimeout);
        if (const int hashed = Convert(database, stop); hashed > 0)
            log_.Line("Пароли, которые хранились в базе данных «" + file_.string() +
                      "» открытым текстом, заменены их хешами: " + std::to_string(hashed) +
                      (stop.stop_requested() ? "; остальные будут заменены при следующем запуске сервера." : "."));
    } catch (const std::exception& error) {
        log_.Line(FailureLine("Не удается заменить хешами пароли, которые хранятся в базе данных «" + file_.string() +
                                  "» открытым текстом",
                              error, "Сервер попробует снова при следующем запуске."));
    }
    // Set after a failure too, so it tells that the thread is done, not that it succeeded.
    finished_ = true;
}

}  // namespace zelmora
