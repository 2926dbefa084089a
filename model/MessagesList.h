#pragma once

#include "model/PointerList.h"
#include "model/TestMessage.h"

namespace zelmora {

class TTestObject;

// The messages of a document (owning).
class TMessagesList : public OwnedList<TTestMessage> {
public:
    // The message with the highest score for a question or a section, the later one among equals;
    // null when none fits.
    const TTestMessage* BestMessage(const TTestObject& item) const;
};

}  // namespace zelmora
