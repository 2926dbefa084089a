#include "database/UserRows.h"

#include "database/RegFields.h"

namespace zelmora {

std::optional<int> FindActiveUserByValue(db::Database& database, const std::string& column, const std::string& value)
{
    const db::SqlDialect& d = database.Dialect();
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

}  // namespace zelmora
