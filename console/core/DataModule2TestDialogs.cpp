/*
 * Reads one row of Reports together with the names of its user, group and test, and returns it as
 * a summary. The left joins keep the result readable when a joined row is gone; an unknown id ends
 * in an exception.
 */
#include "console/core/TestDialogsData.h"

#include "database/TestRows.h"
#include "platform/DatabaseValues.h"
#include "platform/Errors.h"
#include "platform/Utf8Text.h"

#include <algorithm>

namespace zelmora::console {

TResultSummary GetResult(TDataModule2& module, int reportId)
{
    db::Database& database = module.Connection();
    return database.Run([&] {
        const soci::rowset<soci::row> rows =
            (database.Session().prepare
                 << "SELECT r.BEGDATE,u.LASTNAME,u.FIRSTNAME,u.PATRONYMIC,g.GRNAME,t.TESTNAME,r.QUESTCOUNT,"
                    "r.QANSWERED,r.SECTCOUNT,r.SANSWERED,r.TIMESPEND,r.MAXRATING,r.RATING,r.MARK FROM Reports r "
                    "LEFT JOIN Users u ON u.USER_ID=r.USERID LEFT JOIN Groops g ON g.GROOP_ID=u.GROOP "
                    "LEFT JOIN Tests t ON t.TEST_ID=r.TESTID WHERE r.REP_ID=:parRepId",
             soci::use(reportId, "parRepId"));
        // Returns from inside the loop on the first row, so reaching the throw below means that
        // the id matched nothing.
        for (const soci::row& row : rows) {
            // Columns are addressed by their position in the SELECT above: 6 is QUESTCOUNT, 10 is
            // TIMESPEND, taken as seconds. A column inserted in the middle shifts every later
            // index.
            const auto number = [&](std::size_t column) { return static_cast<int>(db::IntegerAt(row, column)); };
            TResultSummary result;
            result.BegDate = db::TextAt(row, 0);
            result.UserName = Trim(db::TextAt(row, 1)) + " " + Trim(db::TextAt(row, 2)) + " " + Trim(db::TextAt(row, 3));
            result.GroupName = Trim(db::TextAt(row, 4));
            result.TestName = Trim(db::TextAt(row, 5));
            result.QuestCount = number(6);
            result.QAnswered = number(7);
            result.SectCount = number(8);
            result.SAnswered = number(9);
            result.TimeSpend = std::chrono::seconds(db::IntegerAt(row, 10));
            result.MaxRating = number(11);
            result.Rating = number(12);
            result.Mark = Trim(db::TextAt(row, 13));
            return result;
        }
        throw Error("cannot find result '" + std::to_string(reportId) + "'");
    });
}

}  // namespace zelmora::console
