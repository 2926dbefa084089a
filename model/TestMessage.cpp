/*
 * Rates how closely a message matches an item by adding a score for its result class to one for
 * its position, and gives 0 when the kind of item differs.
 */
#include "model/TestMessage.h"

#include "model/Question.h"
#include "model/Section.h"

namespace zelmora {

namespace {

// 1 for an empty list (all), 2 when it names `value`, 0 otherwise.
int ListScore(const TIntegerList& list, int value)
{
    if (list.Empty())
        return 1;
    return list.IndexOf(value) >= 0 ? 2 : 0;
}

}  // namespace

int TTestMessage::Score(const TTestObject& item) const
{
    const bool isSection = dynamic_cast<const TSection*>(&item) != nullptr;
    const bool isQuestion = dynamic_cast<const TQuestion*>(&item) != nullptr;
    const bool kindFits = TargetKind == TMessageTarget::Sections ? isSection : isQuestion;
    if (!kindFits)
        return 0;
    const int forResult = ListScore(Results, item.ResultClass());
    const int forTarget = ListScore(Targets, item.Index);
    // Either zero rules the message out. A plain sum would give 2 to a message that names the item
    // but excludes its result, as much as to one meant for everything.
    return forResult != 0 && forTarget != 0 ? forResult + forTarget : 0;
}

}  // namespace zelmora
