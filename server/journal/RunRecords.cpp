/*
 * Turns a journal record into a flat string of bytes and back. Encode writes the type byte, the
 * run id and the clock, then the fields that the type calls for; Decode reads them in the very
 * same order. The bytes carry no field names or version, so that order is the format: a new field
 * goes at the end of its record type, and is read only when bytes are left. Decode answers
 * unreadable data with nothing instead of an exception.
 */
#include "server/journal/RunRecords.h"

#include <stdexcept>

namespace zelmora::journal {

namespace {

class Writer {
public:
    void Byte(char value) { out_.push_back(value); }
    // Eight bytes, the lowest first, whatever the machine's own order: 258 is written as 02 01 and
    // six zero bytes. The shifts work on an unsigned copy, so negative values come through bit for
    // bit.
    void Int(std::int64_t value)
    {
        const auto bits = static_cast<std::uint64_t>(value);
        for (int shift = 0; shift < 64; shift += 8)
            out_.push_back(static_cast<char>((bits >> shift) & 0xFFU));
    }
    // The length goes ahead of the bytes, so a text may hold any byte, zero included; an empty one
    // is just eight zero bytes.
    void Text(std::string_view text)
    {
        Int(static_cast<std::int64_t>(text.size()));
        out_.append(text);
    }
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

// Reads what Writer wrote; a record cut short throws, and the record is then left out.
class Reader {
public:
    // Keeps a view, not a copy: the data must outlive the reader.
    explicit Reader(std::string_view data) : data_(data) {}
    char Byte()
    {
        Need(1);
        return data_[at_++];
    }
    std::int64_t Int()
    {
        Need(8);
        std::uint64_t bits = 0;
        // Goes from the highest byte down. Without the cast to unsigned char a byte above 0x7F
        // could be sign-extended and overwrite the bits already gathered.
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | static_cast<unsigned char>(data_[at_ + static_cast<std::size_t>(i)]);
        at_ += 8;
        return static_cast<std::int64_t>(bits);
    }
    std::string Text()
    {
        const std::int64_t size = Int();
        // Checked before the cast, which would turn -1 into the largest size there is.
        if (size < 0)
            throw std::out_of_range("negative text size");
        Need(static_cast<std::size_t>(size));
        std::string text(data_.substr(at_, static_cast<std::size_t>(size)));
        at_ += static_cast<std::size_t>(size);
        return text;
    }
    bool AtEnd() const { return at_ == data_.size(); }

private:
    // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + bytes could for a
    // huge size read from a damaged record.
    void Need(std::size_t bytes) const
    {
        if (data_.size() - at_ < bytes)
            throw std::out_of_range("record cut short");
    }
    std::string_view data_;
    std::size_t at_ = 0;
};

// Casting a char to the enum accepts any value, so this list is what turns unknown kinds away. A
// new kind must be added here, or Decode drops its records.
bool IsMoveKind(char kind)
{
    switch (static_cast<TMoveKind>(kind)) {
    case TMoveKind::Answers:
    case TMoveKind::Next:
    case TMoveKind::Skip:
    case TMoveKind::UserStop:
    case TMoveKind::TimeOut:
    case TMoveKind::Resumed:
    case TMoveKind::Kept: return true;
    }
    return false;
}

}  // namespace

TRunRecord TRunRecord::Started(TRunStart start, std::int64_t clockMillis)
{
    TRunRecord record;
    record.RecordType = Type::Start;
    // Taken before start is moved from. Encode writes this id only, and Decode copies it back into
    // Start.
    record.RunId = start.RunId;
    record.ClockMillis = clockMillis;
    record.Start = std::move(start);
    return record;
}

TRunRecord TRunRecord::Moved(std::uint64_t runId, TRunMove move, std::int64_t clockMillis)
{
    TRunRecord record;
    record.RecordType = Type::Move;
    record.RunId = runId;
    record.ClockMillis = clockMillis;
    record.Move = std::move(move);
    return record;
}

TRunRecord TRunRecord::StoredRun(std::uint64_t runId)
{
    TRunRecord record;
    record.RecordType = Type::Stored;
    record.RunId = runId;
    return record;
}

TRunRecord TRunRecord::Heartbeat(std::int64_t clockMillis)
{
    TRunRecord record;
    record.RecordType = Type::Heartbeat;
    record.ClockMillis = clockMillis;
    return record;
}

TRunRecord TRunRecord::OwnedBy(std::string database)
{
    TRunRecord record;
    record.RecordType = Type::Owner;
    record.Database = std::move(database);
    return record;
}

std::string TRunRecord::Encode() const
{
    Writer out;
    out.Byte(static_cast<char>(RecordType));
    out.Int(static_cast<std::int64_t>(RunId));
    out.Int(ClockMillis);
    switch (RecordType) {
    case Type::Start:
        out.Int(Start.UserId);
        out.Int(Start.TestId);
        out.Text(Start.TestFolder);
        out.Text(Start.TestName);
        out.Text(Start.TestStamp);
        out.Text(Start.TestCopy);
        out.Text(Start.MarkProfile);
        out.Text(Start.ViewProfile);
        out.Text(Start.AnswerCode);
        out.Int(static_cast<std::int64_t>(Start.Seed));
        out.Int(Start.Mode);
        out.Int(Start.Level);
        out.Int(Start.TimeLimitSeconds);
        out.Int(Start.BegDateMicros);
        out.Text(Start.UserLogin);
        break;
    case Type::Move:
        out.Byte(static_cast<char>(Move.Kind));
        out.Int(Move.UsedMillis);
        out.Int(static_cast<std::int64_t>(Move.Answers.size()));
        for (const TPostedAnswer& answer : Move.Answers) {
            out.Text(answer.Question);
            out.Text(answer.AnswerId);
            out.Text(answer.Value);
        }
        out.Int(Move.Number);
        break;
    case Type::Owner: out.Text(Database); break;
    case Type::Stored:
    case Type::Heartbeat: break;
    }
    return out.Take();
}

std::optional<TRunRecord> TRunRecord::Decode(std::string_view data)
{
    try {
        Reader in(data);
        TRunRecord record;
        record.RecordType = static_cast<Type>(in.Byte());
        record.RunId = static_cast<std::uint64_t>(in.Int());
        record.ClockMillis = in.Int();
        switch (record.RecordType) {
        case Type::Start: {
            TRunStart& start = record.Start;
            start.RunId = record.RunId;
            start.UserId = static_cast<int>(in.Int());
            start.TestId = static_cast<int>(in.Int());
            start.TestFolder = in.Text();
            start.TestName = in.Text();
            start.TestStamp = in.Text();
            start.TestCopy = in.Text();
            start.MarkProfile = in.Text();
            start.ViewProfile = in.Text();
            start.AnswerCode = in.Text();
            start.Seed = static_cast<std::uint64_t>(in.Int());
            start.Mode = static_cast<int>(in.Int());
            start.Level = static_cast<int>(in.Int());
            start.TimeLimitSeconds = in.Int();
            start.BegDateMicros = in.Int();
            // Fields added later are missing from the records of older servers.
            if (!in.AtEnd())
                start.UserLogin = in.Text();
            break;
        }
        case Type::Move: {
            const char kind = in.Byte();
            if (!IsMoveKind(kind))
                return std::nullopt;
            record.Move.Kind = static_cast<TMoveKind>(kind);
            record.Move.UsedMillis = in.Int();
            const std::int64_t count = in.Int();
            if (count < 0)
                return std::nullopt;
            // Nothing is reserved by the count: each answer takes at least 24 bytes, its three
            // lengths, so a count too large for the data ends in a throw from Need.
            for (std::int64_t i = 0; i < count; ++i) {
                TPostedAnswer answer;
                answer.Question = in.Text();
                answer.AnswerId = in.Text();
                answer.Value = in.Text();
                record.Move.Answers.push_back(std::move(answer));
            }
            // Records without a number end here and keep the default 0.
            if (!in.AtEnd())
                record.Move.Number = in.Int();
            break;
        }
        case Type::Owner: record.Database = in.Text(); break;
        case Type::Stored:
        case Type::Heartbeat: break;
        default: return std::nullopt;
        }
        // Bytes left over mean a layout this code does not know, so the whole record is refused: a
        // heartbeat is 17 bytes, and one of 18 gives nothing.
        if (!in.AtEnd())
            return std::nullopt;
        return record;
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

}  // namespace zelmora::journal
