/*
 * Queues posted answers in order and reads them back by a 0-based index, refusing one below 0 or
 * from Count() upward.
 */
#include "model/AnswerBuf.h"

#include "platform/Errors.h"

namespace zelmora {

void TAnswerBuf::Add(int questionIndex, std::string answerId, std::string value)
{
    records_.push_back({questionIndex, std::move(answerId), std::move(value)});
}

const TAnswerRec& TAnswerBuf::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError::OutOfBounds(index);
    return records_[static_cast<std::size_t>(index)];
}

}  // namespace zelmora
