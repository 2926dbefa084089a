#include "console/core/DataModule2.h"

namespace zelmora::console {

namespace {

struct TRecordTable {
    const char* Sql;  // gives a row when the record is there
    const char* Gone;
};

const TRecordTable& TableOf(TRecordKind kind)
{
    static const TRecordTable tables[] = {
        {"SELECT 1 FROM Users WHERE USER_ID=:parId AND DELETED=0", "Этот пользователь удален"},
        {"SELECT 1 FROM Groops WHERE GROOP_ID=:parId", "Эта группа удалена"},
        {"SELECT 1 FROM Tests WHERE TEST_ID=:parId AND DELETED=0", "Этот тест удален"},
        {"SELECT 1 FROM Reports WHERE REP_ID=:parId", "Этот результат удален"},
    };
    return tables[static_cast<int>(kind)];
}

}  // namespace

ERecordGone::ERecordGone(TRecordKind kind)
    : Error(std::string(TableOf(kind).Gone) + " из базы данных, возможно, в другом окне программы.\r\nСписок будет обновлен.")
{
}

void TDataModule2::RequireRecord(TRecordKind kind, int id)
{
    db::Database& database = Connection();
    const bool there = database.Run([&] {
        soci::session& session = database.Session();
        int found = 0;
        session << TableOf(kind).Sql, soci::use(id, "parId"), soci::into(found);
        return session.got_data();
    });
    if (!there)
        throw ERecordGone(kind);
}

}  // namespace zelmora::console
