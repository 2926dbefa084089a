#pragma once

#include "model/IdsParser.h"

#include <libxml/tree.h>

namespace zelmora {

class TQuestion;
class TSection;
class TTestDoc;
class TTestMessage;
struct TSectionPool;

// Reads the items of a checked test file into a document. With `keepIds` (a whole file) items
// take their ids and a reference that does not resolve is an error; without it (the clipboard)
// ids are ignored and such a reference is dropped. Failures raise Error with the user's message
// and leave the document partly filled.
class TTestReader {
public:
    explicit TTestReader(TTestDoc& document);

    // The whole test below the root: questions first, then sections, then messages, so that
    // references resolve whatever the order of their elements.
    void ReadTest(const xmlNode* root);
    // A question already created by AddQuestion for the element's kind.
    void ReadQuestion(TQuestion& question, const xmlNode* element, bool keepIds);
    void ReadSection(TSection& section, const xmlNode* element, bool keepIds);
    // A message already created, its TargetKind set.
    void ReadMessage(TTestMessage& message, const xmlNode* element, bool keepIds);

private:
    void ReadQuestionContent(TQuestion& question, const xmlNode* parent, std::string& run);
    void ReadAnswer(TQuestion& question, const xmlNode* element);
    void ReadPool(TSection& section, TSectionPool& pool, const xmlNode* element, bool keepIds);

    TTestDoc& document_;
    TIdsParser ids_;
};

}  // namespace zelmora
