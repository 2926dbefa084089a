/*
 * Reads stored results joined with their test, user and group: as list rows, as summaries in a
 * given order, as one detailed record, and as a plain count. The list and the summaries share one
 * join and one set of switchable conditions, bound from a TConditionValues. Both fetch into fixed
 * buffers with null indicators and take each row out before the next fetch overwrites it. The
 * joins are inner, so a result lacking one of the joined rows appears in none of these readings,
 * while GetResultCount still counts it.
 */
#include "console/core/DataModule2.h"

#include "platform/DatabaseValues.h"
#include "platform/Utf8Text.h"

#include <array>

namespace zelmora::console {

namespace {

// Reports, Tests, Users and Groops keep their own names, so that the ORDER BY clauses of the
// results table settings apply unchanged.
constexpr const char* kResultJoins =
    " FROM Reports JOIN Tests ON Reports.TESTID=Tests.TEST_ID JOIN Users ON Reports.USERID=Users.USER_ID"
    " JOIN Groops ON Users.GROOP=Groops.GROOP_ID";

// Every condition is always bound and switched off by its flag, so one statement serves every filter.
constexpr const char* kResultConditions =
    " WHERE (:parByDate=0 OR (Reports.BEGDATE>=:parDateFrom AND Reports.BEGDATE<=:parDateTo))"
    " AND (:parByTest=0 OR Reports.TESTID=:parTestId)"
    " AND (:parByUser=0 OR Reports.USERID=:parUserId) AND (:parByGroup=0 OR Groops.GROOP_ID=:parGroupId)";

// The bound values of kResultConditions; they must outlive the statement.
struct TConditionValues {
    // A filter that is not set gets flag 0 and a filler value that the condition never looks at.
    // With only TestId 5 given, byTest is 1 and the other flags are 0, so TESTID=5 alone decides.
    // The date filter needs both ends; a single one leaves it off.
    explicit TConditionValues(const TResultConditions& c)
        : byDate(c.DateFrom && c.DateTo ? 1 : 0),
          byTest(c.TestId ? 1 : 0),
          byUser(c.UserId ? 1 : 0),
          byGroup(c.GroupId ? 1 : 0),
          dateFrom(byDate ? FormatStoredTime(*c.DateFrom) : std::string()),
          dateTo(byDate ? FormatStoredTime(*c.DateTo) : std::string()),
          testId(c.TestId.value_or(0)),
          userId(c.UserId.value_or(0)),
          groupId(c.GroupId.value_or(0))
    {
    }

    // Binds the values to a statement being prepared.
    void Bind(soci::details::prepare_temp_type& statement) const
    {
        // Each name must match a placeholder of kResultConditions. The values are bound by
        // reference, which is why the object has to live on.
        statement, soci::use(byDate, "parByDate"), soci::use(dateFrom, "parDateFrom"), soci::use(dateTo, "parDateTo"),
            soci::use(byTest, "parByTest"), soci::use(testId, "parTestId"), soci::use(byUser, "parByUser"),
            soci::use(userId, "parUserId"), soci::use(byGroup, "parByGroup"), soci::use(groupId, "parGroupId");
    }

    // Members are initialised in the order declared here, and the dates below read byDate, so the
    // flags must stay above them.
    int byDate, byTest, byUser, byGroup;
    std::string dateFrom, dateTo;
    int testId, userId, groupId;
};

int IntAt(const soci::row& row, std::size_t column) { return static_cast<int>(db::IntegerAt(row, column)); }

}  // namespace

std::vector<TResultRow> TDataModule2::FillResults(const TResultConditions& conditions)
{
    std::vector<TResultRow> results;
    // The other overload reuses one row object for all calls, so each row has to be copied into
    // the vector.
    FillResults(conditions, [&](const TResultRow& result) { results.push_back(result); });
    return results;
}

void TDataModule2::FillResults(const TResultConditions& conditions,
                               const std::function<void(const TResultRow&)>& each)
{
    db::Database& database = Connection();
    const std::string sql = std::string("SELECT Reports.REP_ID,Reports.BEGDATE,Tests.TESTNAME,Users.LASTNAME,"
                                        "Users.FIRSTNAME,Users.PATRONYMIC,Groops.GRNAME") +
                            kResultJoins + kResultConditions;
    const TConditionValues values(conditions);
    database.Run([&] {
        // Typed columns rather than rows of any type, and one record for every row: a school's list is
        // a hundred thousand rows long.
        long long id = 0;
        std::array<std::string, 6> texts;
        std::array<soci::indicator, 6> nulls{};
        soci::details::prepare_temp_type prepared = (database.Session().prepare << sql);
        // Results are bound by position, so this order is that of the SELECT: the key, then the
        // date, test name, last name, first name, patronymic and group name as texts 0 to 5.
        prepared, soci::into(id), soci::into(texts[0], nulls[0]), soci::into(texts[1], nulls[1]),
            soci::into(texts[2], nulls[2]), soci::into(texts[3], nulls[3]), soci::into(texts[4], nulls[4]),
            soci::into(texts[5], nulls[5]);
        values.Bind(prepared);
        // The statement takes over the bindings when it is constructed, so every into and use has
        // to be added before this line.
        soci::statement statement(prepared);
        const auto text = [&](std::size_t column) -> std::string_view {
            // For a null column only the indicator is reliable; the buffer may still hold the
            // previous row's text. The view returned is good until the next fetch.
            return nulls[column] == soci::i_null ? std::string_view() : std::string_view(texts[column]);
        };
        // Every field is assigned anew in each round, so nothing of the previous row remains. A
        // callback that keeps a row has to copy it.
        TResultRow result;
        statement.execute();
        while (statement.fetch()) {
            result.Id = static_cast<int>(id);
            // A missing or unreadable date becomes the default LocalDateTime, so the result is
            // still listed.
            result.BegDate = db::ParseStoredTime(text(0)).value_or(LocalDateTime{});
            result.TestName = TrimmedView(text(1));
            AssignFio(result.Fio, text(2), text(3), text(4));
            result.GroupName = TrimmedView(text(5));
            each(result);
        }
    });
}

std::vector<TResultSelection> TDataModule2::SelectResults(const TResultConditions& conditions,
                                                          const std::string& orderBy)
{
    db::Database& database = Connection();
    // kSummaryColumns is written for a table called r, while the joins here keep the full table
    // names, so the prefix is replaced. `orderBy` is a whole clause appended as SQL text and may
    // name the joined tables in full.
    const std::string sql = "SELECT " + ReplaceAll(kSummaryColumns, "r.", "Reports.") +
                            ",Reports.USERID,Reports.TESTID,Tests.TESTNAME" + kResultJoins + kResultConditions + " " +
                            orderBy;
    const TConditionValues values(conditions);
    return database.Run([&] {
        // Typed columns, as for the results list: a table of a school's results reads as many rows.
        std::string begin, mark, testName;
        // Eleven of the fourteen columns are numbers, so slots and columns drift apart: columns 1
        // to 8 fill slots 0 to 7, the mark is column 9, and columns 10 to 12 fill slots 8 to 10. A
        // column added to kSummaryColumns shifts all that follow, here and in the reads below.
        std::array<long long, 11> numbers{};
        std::array<soci::indicator, 14> nulls{};
        soci::details::prepare_temp_type prepared = (database.Session().prepare << sql);
        prepared, soci::into(begin, nulls[0]);
        for (std::size_t column = 1; column <= 8; ++column)
            prepared, soci::into(numbers[column - 1], nulls[column]);
        prepared, soci::into(mark, nulls[9]), soci::into(numbers[8], nulls[10]), soci::into(numbers[9], nulls[11]),
            soci::into(numbers[10], nulls[12]), soci::into(testName, nulls[13]);
        values.Bind(prepared);
        soci::statement statement(prepared);
        // Takes the slot in `numbers` and the column of its indicator separately; a null reads as
        // 0. The total time, for instance, is slot 8 and column 10.
        const auto number = [&](std::size_t at, std::size_t column) { return nulls[column] == soci::i_null ? 0 : numbers[at]; };
        const auto text = [&](const std::string& value, std::size_t column) {
            return nulls[column] == soci::i_null ? std::string_view() : std::string_view(value);
        };
        std::vector<TResultSelection> results;
        statement.execute();
        while (statement.fetch()) {
            TSummaryColumns columns;
            columns.BeginDate = text(begin, 0);
            columns.QuestCount = number(0, 1);
            columns.QuestAnswered = number(1, 2);
            columns.SectCount = number(2, 3);
            columns.SectAnswered = number(3, 4);
            columns.PassTime = number(4, 5);
            columns.MaxRating = number(5, 6);
            columns.Rating = number(6, 7);
            columns.Percent = number(7, 8);
            columns.Mark = text(mark, 9);
            columns.TotalTime = number(8, 10);
            TResultSelection result;
            // Runs before the next fetch, while the buffers behind the text columns still hold
            // this row.
            result.Summary = SummaryOf(columns);
            result.UserId = static_cast<int>(number(9, 11));
            result.TestId = static_cast<int>(number(10, 12));
            result.TestName = TrimmedView(text(testName, 13));
            results.push_back(std::move(result));
        }
        return results;
    });
}

std::optional<TResultDetails> TDataModule2::GetResult(int reportId)
{
    db::Database& database = Connection();
    // The return type is spelled out because the lambda returns both nullopt and a TResultDetails,
    // from which none could be deduced.
    return database.Run([&]() -> std::optional<TResultDetails> {
        soci::session& sql = database.Session();
        soci::row row;
        sql << std::string("SELECT Reports.BEGDATE,Users.FIRSTNAME,Users.LASTNAME,Users.PATRONYMIC,Groops.GRNAME,"
                           "Tests.TESTNAME,Reports.QUESTCOUNT,Reports.QANSWERED,Reports.SECTCOUNT,Reports.SANSWERED,"
                           "Reports.TIMESPEND,Reports.MAXRATING,Reports.RATING,Reports.MARK") +
                   kResultJoins + " WHERE Reports.REP_ID=:parRepId",
            soci::use(reportId, "parRepId"), soci::into(row);
        if (!sql.got_data())
            return std::nullopt;
        TResultDetails info;
        info.BegDate = db::ParseStoredTime(db::TextAt(row, 0)).value_or(LocalDateTime{});
        // The query selects the first name before the last name, but Fio wants the last name
        // first, hence columns 2, 1, 3.
        info.UserName = Fio(db::TextAt(row, 2), db::TextAt(row, 1), db::TextAt(row, 3));
        info.GroupName = Trim(db::TextAt(row, 4));
        info.TestName = Trim(db::TextAt(row, 5));
        info.QuestCount = IntAt(row, 6);
        info.QuestAnswered = IntAt(row, 7);
        info.SectCount = IntAt(row, 8);
        info.SectAnswered = IntAt(row, 9);
        // TIMESPEND is taken as whole seconds.
        info.TimeSpend = std::chrono::seconds(db::IntegerAt(row, 10));
        info.MaxRating = IntAt(row, 11);
        info.Rating = IntAt(row, 12);
        info.Mark = db::TextAt(row, 13);
        return info;
    });
}

long long TDataModule2::GetResultCount()
{
    db::Database& database = Connection();
    return database.Run([&] {
        long long count = 0;
        // Counts Reports without the joins and filters, so the number can exceed the length of an
        // unfiltered list.
        database.Session() << "SELECT COUNT(*) FROM Reports", soci::into(count);
        return count;
    });
}

}  // namespace zelmora::console
