#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace soci {
class session;
}

namespace zelmora::db {

// Everything that differs between the SQL back-ends, so that statements elsewhere stay portable.
// Statements write yes/no values as 1 and 0 and compare text without regard to case through
// NoCase(), which every back-end provides as a Unicode-aware lower().
class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    // Column types for CREATE TABLE.
    virtual std::string KeyColumnType() const = 0;  // a numbering key, never reused
    virtual std::string FlagColumnType() const = 0;  // a yes/no value, 0 by default
    virtual std::string TextColumnType(int width) const = 0;
    virtual std::string LongTextColumnType() const = 0;
    virtual std::string IntegerColumnType() const = 0;

    virtual std::string BeginTransactionStatement() const = 0;

    // The clause that makes an INSERT give back the new row's key as its one result row.
    std::string ReturningKey(std::string_view keyColumn) const;
    // `expression` folded for a comparison that ignores letter case.
    std::string NoCase(std::string_view expression) const;
    static constexpr std::string_view kTrue = "1";
    static constexpr std::string_view kFalse = "0";

    // Sets up a fresh connection: journal, lock waiting, the lower() function.
    virtual void PrepareConnection(soci::session& session) const = 0;
    // How long a statement of this connection waits for another connection's lock before it fails.
    virtual void SetBusyTimeout(soci::session& session, std::chrono::milliseconds timeout) const = 0;
    virtual std::string ConnectString(const std::string& file) const = 0;
};

// SQLite 3: WAL journal, a busy timeout, and lower() replaced by one that knows every script.
class SqliteDialect final : public SqlDialect {
public:
    std::string KeyColumnType() const override;
    std::string FlagColumnType() const override;
    std::string TextColumnType(int width) const override;
    std::string LongTextColumnType() const override;
    std::string IntegerColumnType() const override;
    std::string BeginTransactionStatement() const override;
    void PrepareConnection(soci::session& session) const override;
    void SetBusyTimeout(soci::session& session, std::chrono::milliseconds timeout) const override;
    std::string ConnectString(const std::string& file) const override;

    // How long a statement waits for another connection's lock before it fails.
    static constexpr int kBusyTimeoutMs = 10000;
};

// True for a plain SQL name (letters, digits and "_", not starting with a digit). Names that
// come from the database's own tables are checked with it before they are joined into SQL.
bool IsPlainSqlName(std::string_view name);

}  // namespace zelmora::db
