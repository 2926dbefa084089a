/*
 * Stores a recorded run as one Reports row and tells whether a report file name is already in use
 * there. The insert is a single statement, so it opens no transaction of its own.
 */
#include "database/ReportRows.h"

namespace zelmora {

int InsertReportRow(db::Database& database, const TResultInfo& info)
{
    // Converted ahead of the statement because soci::use refers to variables, and the durations
    // are stored as bare counts.
    const std::string begDate = FormatStoredTime(info.BEGDATE);
    const long long timeSpend = info.TIMESPEND.count();
    const long long testTime = info.TESTTIME.count();
    return database.Run([&] {
        int reportId = -1;
        // Columns and placeholders pair up by position in the two lists, while bound values find
        // their placeholder by name, so a new column means a change in all three places. The key
        // comes back as this statement's own result, which leaves no room for another connection's
        // insert to be mistaken for it.
        database.Session()
            << "INSERT INTO Reports (BEGDATE,USERID,TESTID,QUESTCOUNT,QANSWERED,SECTCOUNT,SANSWERED,TIMESPEND,"
               "MAXRATING,RATING,RPERCENT,MARK,REPFILE,TESTFILE,TESTTIME) VALUES (:parBegDate,:parUserId,:parTestId,"
               ":parQuestCount,:parQAnswered,:parSectCount,:parSAnswered,:parTimeSpend,:parMaxRating,:parRating,"
               ":parPercent,:parMark,:parRepFile,:parTestFile,:parTestTime)" +
                   database.Dialect().ReturningKey("REP_ID"),
            soci::use(begDate, "parBegDate"), soci::use(info.USERID, "parUserId"), soci::use(info.TESTID, "parTestId"),
            soci::use(info.QUESTCOUNT, "parQuestCount"), soci::use(info.QANSWERED, "parQAnswered"),
            soci::use(info.SECTCOUNT, "parSectCount"), soci::use(info.SANSWERED, "parSAnswered"),
            soci::use(timeSpend, "parTimeSpend"), soci::use(info.MAXRATING, "parMaxRating"),
            soci::use(info.RATING, "parRating"), soci::use(info.RPERCENT, "parPercent"),
            soci::use(info.MARK, "parMark"),
            soci::use(info.REPFILE, "parRepFile"), soci::use(info.TESTFILE, "parTestFile"),
            soci::use(testTime, "parTestTime"), soci::into(reportId);
        return reportId;
    });
}

bool ReportFileNamed(db::Database& database, const std::string& name)
{
    return database.Run([&] {
        // count(*) gives one row even when nothing matches, so there is no need to ask got_data().
        int found = 0;
        database.Session() << "SELECT count(*) FROM Reports WHERE REPFILE=:parRepFile", soci::use(name, "parRepFile"),
            soci::into(found);
        return found > 0;
    });
}

}  // namespace zelmora
