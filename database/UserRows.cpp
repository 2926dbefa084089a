/*
 * Builds statements on Users for columns known only at run time. Names go into the text and pass
 * CheckedSqlName on the way; values are bound as parameters and never become part of the SQL.
 */
#include "database/UserRows.h"

#include "database/RegFields.h"

namespace zelmora {

std::optional<int> FindActiveUserByValue(db::Database& database, const std::string& column, const std::string& value)
{
    const db::SqlDialect& d = database.Dialect();
    // Only the stored value is trimmed, so `value` has to come trimmed. When several users match,
    // the lowest USER_ID is returned.
    const std::string sql = "SELECT USER_ID FROM Users WHERE " + d.NoCase("trim(" + CheckedSqlName(column) + ")") +
                            "=" + d.NoCase(":parValue") + " AND DELETED=0 ORDER BY USER_ID LIMIT 1";
    return database.Run([&]() -> std::optional<int> {
        soci::session& session = database.Session();
        int userId = 0;
        session << sql, soci::use(value, "parValue"), soci::into(userId);
        if (!session.got_data())
            return std::nullopt;
        return userId;
    });
}

int InsertUser(db::Database& database, const std::vector<TUserColumn>& columns)
{
    std::string names;
    std::string parameters;
    for (const TUserColumn& column : columns) {
        // Columns A and B give "A,B" and ":parA,:parB". A column may be listed only once.
        const std::string name = CheckedSqlName(column.Column);
        names += (names.empty() ? "" : ",") + name;
        parameters += (parameters.empty() ? ":par" : ",:par") + name;
    }
    // An empty pair of column and value lists is not standard SQL, hence the separate form.
    const std::string sql = (columns.empty() ? std::string("INSERT INTO Users DEFAULT VALUES")
                                             : "INSERT INTO Users (" + names + ") VALUES (" + parameters + ")") +
                            database.Dialect().ReturningKey("USER_ID");
    return database.Run([&] {
        int userId = -1;
        // The number of values varies, so the statement is assembled by hand: the exchanges are
        // registered first, then come alloc, prepare, bind and execute.
        soci::statement statement(database.Session());
        for (const TUserColumn& column : columns) {
            const std::string parameter = "par" + column.Column;
            // The visitor binds a reference into `columns`, so the value stays valid until
            // execute.
            std::visit([&](const auto& value) { statement.exchange(soci::use(value, parameter)); }, column.Value);
        }
        statement.exchange(soci::into(userId));
        statement.alloc();
        statement.prepare(sql);
        statement.define_and_bind();
        // true asks for the data exchange; without it `userId` would not be filled.
        statement.execute(true);
        return userId;
    });
}

}  // namespace zelmora
