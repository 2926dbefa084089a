#include "platform/SqlDialect.h"

#include "platform/Errors.h"
#include "platform/Utf8Text.h"

#include <soci/soci.h>
#include <soci/sqlite3/soci-sqlite3.h>

namespace zelmora::db {

// SOCI includes the SQLite header inside this namespace.
using namespace sqlite_api;

namespace {

// lower(x) over UTF-8 text with the programs' own case folding; NULL stays NULL, other values
// are folded as their text.
void UnicodeLower(sqlite3_context* context, int, sqlite3_value** values)
{
    const unsigned char* text = sqlite3_value_text(values[0]);
    if (text == nullptr) {
        sqlite3_result_null(context);
        return;
    }
    const int size = sqlite3_value_bytes(values[0]);
    const std::string lowered = LowerText(std::string_view(reinterpret_cast<const char*>(text),
                                                           static_cast<std::size_t>(size)));
    sqlite3_result_text(context, lowered.data(), static_cast<int>(lowered.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::string SqlDialect::ReturningKey(std::string_view keyColumn) const
{
    return " RETURNING " + std::string(keyColumn);
}

std::string SqlDialect::NoCase(std::string_view expression) const { return "lower(" + std::string(expression) + ")"; }

std::string SqliteDialect::KeyColumnType() const { return "INTEGER PRIMARY KEY AUTOINCREMENT"; }

std::string SqliteDialect::FlagColumnType() const { return "INTEGER NOT NULL DEFAULT 0"; }

std::string SqliteDialect::TextColumnType(int width) const { return "VARCHAR(" + std::to_string(width) + ")"; }

std::string SqliteDialect::LongTextColumnType() const { return "TEXT"; }

std::string SqliteDialect::IntegerColumnType() const { return "INTEGER"; }

// IMMEDIATE takes the write lock at once, so two writers wait for each other instead of failing
// when both try to upgrade a read lock.
std::string SqliteDialect::BeginTransactionStatement() const { return "BEGIN IMMEDIATE"; }

void SqliteDialect::PrepareConnection(soci::session& session) const
{
    auto* backend = static_cast<soci::sqlite3_session_backend*>(session.get_backend());
    const int status = sqlite3_create_function_v2(backend->conn_, "lower", 1,
                                                  SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, UnicodeLower,
                                                  nullptr, nullptr, nullptr);
    if (status != SQLITE_OK)
        throw Error("cannot register function 'lower': " + std::string(sqlite3_errstr(status)));
    SetBusyTimeout(session, std::chrono::milliseconds(kBusyTimeoutMs));
    std::string mode;
    session << "PRAGMA journal_mode=WAL", soci::into(mode);
}

void SqliteDialect::SetBusyTimeout(soci::session& session, std::chrono::milliseconds timeout) const
{
    session << "PRAGMA busy_timeout=" + std::to_string(timeout.count());
}

std::string SqliteDialect::ConnectString(const std::string& file) const
{
    // SOCI reads a quoted value whole, blanks and "=" included, but has no escape for a quote.
    if (file.find('"') != std::string::npos)
        throw Error("cannot open database '" + file + "': the path holds a double quote");
    return "db=\"" + file + "\"";
}

bool IsPlainSqlName(std::string_view name)
{
    if (name.empty() || (name.front() >= '0' && name.front() <= '9'))
        return false;
    for (char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain)
            return false;
    }
    return true;
}

}  // namespace zelmora::db
