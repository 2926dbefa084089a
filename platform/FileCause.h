#pragma once

#include "platform/Errors.h"

#include <exception>
#include <string>
#include <system_error>
#include <utility>

namespace zelmora {

// Why something could not be read or written, as far as the programs tell causes apart for the user.
enum class TFailureCause { Other, NoSpace, NoRights, ReadOnly, Busy, NotFound, NotAnArchive, DamagedArchive };

// The cause of a system error (errno), of a SQLite result code (primary or extended).
TFailureCause CauseOf(const std::error_code& error);
TFailureCause CauseOfSqlite(int result);

// The cause in the words the desktop programs show ("нет места на диске"), and what the user does
// about it, as a sentence; empty for Other, which has no advice of its own.
std::string CauseText(TFailureCause cause);
std::string CauseAdvice(TFailureCause cause);

// Why a file could not be read, written or removed, in the user's words; a cause without words of
// its own is given as the system tells it.
std::string FileCauseText(const std::error_code& error);

// A failure whose cause the programs know; the message is the technical one, for the log and for
// the second line of what the user reads.
class ECausedError : public Error {
public:
    ECausedError(TFailureCause cause, const std::string& detail, std::string file = {})
        : Error(detail), cause_(cause), file_(std::move(file))
    {
    }
    TFailureCause Cause() const { return cause_; }
    // The file it happened to, when known.
    const std::string& File() const { return file_; }

private:
    TFailureCause cause_;
    std::string file_;
};

// The user's message for a failure of `what` ("Не удалось импортировать тест из файла «…»"): the
// cause and the advice when the failure carries a known one, then its technical text on a line of
// its own; any other failure's text follows on the next line as it is.
std::string FailureMessage(const std::string& what, const std::exception& failure);
// What a window shows for a failure: FailureMessage naming the failure's file when it carries a
// known cause, else the failure's own text, which is then the user's already.
std::string UserText(const std::exception& failure);

}  // namespace zelmora
