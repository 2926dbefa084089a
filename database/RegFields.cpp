/*
 * Reads the registration fields from SystemRegFields into records, writes two of their flags back,
 * and vets names meant for SQL text. The reader takes fifteen columns of each row, but the writer
 * returns only FLREGSHOW and FLREQUIRED, so edits to other members of a record are not stored.
 * CheckedSqlName serves names that must stand in the statement itself, since a placeholder can
 * carry only a value.
 */
#include "database/RegFields.h"

#include "platform/DatabaseValues.h"
#include "platform/Utf8Text.h"

namespace zelmora {

TRegFieldList ReadRegFields(db::Database& database)
{
    return database.Run([&] {
        TRegFieldList fields;
        // The indexes below follow this column list, so a column put in the middle shifts those
        // after it.
        const soci::rowset<soci::row> rows = database.Session().prepare
            << "SELECT FL_ID,FLNAME,FLTYPE,FLLENGTH,FLSOURCETABLE,FLSOURCEFIELD,FLSOURCEVALUE,FLSOURCEFILTER,"
               "FLEMPTYVALUE,FLCAPTION,FLREGSHOW,FLREQUIRED,FLDUBL,FLUNIQUE,FLALLOWCHANGE "
               "FROM SystemRegFields ORDER BY FL_ID";
        for (const soci::row& row : rows) {
            TFieldRec& field = fields.emplace_back();
            field.FL_ID = static_cast<int>(db::IntegerAt(row, 0));
            field.FLNAME = Trim(db::TextAt(row, 1));
            // The member has eight bits, so type numbers must lie within 0 to 255.
            field.FLTYPE = static_cast<std::uint8_t>(db::IntegerAt(row, 2));
            field.FLLENGTH = static_cast<int>(db::IntegerAt(row, 3));
            field.FLSOURCETABLE = Trim(db::TextAt(row, 4));
            field.FLSOURCEFIELD = Trim(db::TextAt(row, 5));
            field.FLSOURCEVALUE = Trim(db::TextAt(row, 6));
            field.FLSOURCEFILTER = Trim(db::TextAt(row, 7));
            field.FLEMPTYVALUE = Trim(db::TextAt(row, 8));
            field.FLCAPTION = Trim(db::TextAt(row, 9));
            field.FLREGSHOW = db::FlagAt(row, 10);
            field.FLREQUIRED = db::FlagAt(row, 11);
            field.FLDUBL = db::FlagAt(row, 12);
            field.FLUNIQUE = db::FlagAt(row, 13);
            field.FLALLOWCHANGE = db::FlagAt(row, 14);
        }
        return fields;
    });
}

void WriteRegFieldFlags(db::Database& database, const TRegFieldList& fields)
{
    database.Run([&] {
        db::Transaction transaction(database);
        for (const TFieldRec& field : fields) {
            // soci::use keeps a reference, so the 0 or 1 needs a variable that lives until the
            // statement has run.
            const int regShow = field.FLREGSHOW ? 1 : 0;
            const int required = field.FLREQUIRED ? 1 : 0;
            // The permission is tested in the stored row, not in the record passed in, so a stale
            // list cannot change a locked field. A field that matches no row is passed over
            // without an error.
            database.Session() << "UPDATE SystemRegFields SET FLREGSHOW=:parRegShow,FLREQUIRED=:parRequired "
                                  "WHERE FL_ID=:parId AND FLALLOWCHANGE=1",
                soci::use(regShow, "parRegShow"), soci::use(required, "parRequired"), soci::use(field.FL_ID, "parId");
        }
        transaction.Commit();
    });
}

const std::string& CheckedSqlName(const std::string& name)
{
    // What comes back is the argument itself, not a copy, so a result kept by reference needs
    // `name` to stay alive.
    if (!db::IsPlainSqlName(name))
        throw db::DatabaseError("cannot use the column or table name '" + name + "' in a statement");
    return name;
}

}  // namespace zelmora
