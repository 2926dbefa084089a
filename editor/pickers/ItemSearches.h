#pragma once

#include "editor/pickers/SearchObj.h"

namespace zelmora {
class TTestDoc;
}

namespace zelmora::editor {

// Question rows: the list shows the document's questions in order, so a row is a question index.
class TQuestionSearch final : public TSearchObj {
public:
    // The document must outlive the search object.
    explicit TQuestionSearch(const TTestDoc& document);
};

// Section rows: each level's pool as the list's column of that caption shows it.
class TSectionSearch final : public TSearchObj {
public:
    explicit TSectionSearch(const TSearchList& list);
};

// Message rows: the targets as the list shows them, the text from the document.
class TMessageSearch final : public TSearchObj {
public:
    TMessageSearch(const TTestDoc& document, const TSearchList& list);
};

}  // namespace zelmora::editor
