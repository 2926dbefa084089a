#pragma once

#include "model/IntegerList.h"

#include <string>

namespace zelmora {

class TTestDoc;
class TTestObject;

// Whom a message is for.
enum class TMessageTarget { Sections = 0, Questions = 1 };

// A message shown for a finished section or question, chosen by target and result class.
class TTestMessage {
public:
    explicit TTestMessage(TTestDoc* document) : Document(document) {}
    TTestMessage(const TTestMessage&) = delete;
    TTestMessage& operator=(const TTestMessage&) = delete;

    TMessageTarget TargetKind = TMessageTarget::Sections;
    std::string Text;
    // Indexes of the sections or questions it is for; empty means all of them.
    TIntegerList Targets;
    // Result classes it is for; empty means all.
    TIntegerList Results;
    TTestDoc* Document;

    // How well the message fits `item`: 0 when not at all, else 2 (for all of its kind and all
    // results) up to 4 (naming the item and its result class).
    int Score(const TTestObject& item) const;
};

}  // namespace zelmora
