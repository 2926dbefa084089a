#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::journal {

// One answer as the examinee posted it: the question index as sent, the answer id and the value.
struct TPostedAnswer {
    std::string Question;
    std::string AnswerId;
    std::string Value;

    bool operator==(const TPostedAnswer&) const = default;
};

// How a run began: everything needed to start the very same run again.
struct TRunStart {
    std::uint64_t RunId = 0;
    int UserId = 0;
    int TestId = 0;
    // The test's folder in the test storage and its name, as the Tests row gave them.
    std::string TestFolder;
    std::string TestName;
    // The identity of the test file the run began with, and the name of the journal's copy of it.
    std::string TestStamp;
    std::string TestCopy;
    std::string MarkProfile;
    std::string ViewProfile;
    std::string AnswerCode;
    // Seeds the run's draws: answer orders, pools and adaptive levels.
    std::uint64_t Seed = 0;
    int Mode = 0;
    int Level = -1;
    std::int64_t TimeLimitSeconds = 0;
    // When the run began, on the system clock, in microseconds since the epoch.
    std::int64_t BegDateMicros = 0;
    // The user's login when the run began: the journal of another database names other people.
    std::string UserLogin;

    bool operator==(const TRunStart&) const = default;
};

// What a run did, in order.
enum class TMoveKind : char {
    // Answers posted without a page move: they wait for the next one.
    Answers = 'A',
    Next = 'N',
    Skip = 'K',
    UserStop = 'U',
    TimeOut = 'T',
    // The run came back after the server was down: only its time counts.
    Resumed = 'R',
    // A server could not take the run up: it waits for the next, and no server's time counts
    // until one does.
    Kept = 'P',
};

struct TRunMove {
    TMoveKind Kind = TMoveKind::Answers;
    // Posted before the move, in the order posted.
    std::vector<TPostedAnswer> Answers;
    // The run's time used when the move was made.
    std::int64_t UsedMillis = 0;
    // The moves of a run are numbered from 1, so that one lost in a damaged part of the journal
    // shows as a gap; 0 in records of servers that did not number them.
    std::int64_t Number = 0;

    bool operator==(const TRunMove&) const = default;
};

// One record of the journal.
struct TRunRecord {
    enum class Type : char { Start = 'S', Move = 'M', Stored = 'D', Heartbeat = 'H', Owner = 'O' };

    Type RecordType = Type::Heartbeat;
    std::uint64_t RunId = 0;
    // The server's run clock when the record was made, in milliseconds: what time passed between
    // a run's last record and the server's last heartbeat is time the run used.
    std::int64_t ClockMillis = 0;
    TRunStart Start;
    TRunMove Move;
    // Of an owner record, the first of every journal file: the database the runs belong to.
    std::string Database;

    static TRunRecord Started(TRunStart start, std::int64_t clockMillis);
    static TRunRecord Moved(std::uint64_t runId, TRunMove move, std::int64_t clockMillis);
    static TRunRecord StoredRun(std::uint64_t runId);
    static TRunRecord Heartbeat(std::int64_t clockMillis);
    static TRunRecord OwnedBy(std::string database);

    std::string Encode() const;
    // Nothing for a record this server cannot read (it is then left out, as a torn one is).
    static std::optional<TRunRecord> Decode(std::string_view data);
};

}  // namespace zelmora::journal
