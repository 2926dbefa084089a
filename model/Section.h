#pragma once

#include "model/IntegerList.h"
#include "model/PointerList.h"
#include "model/Question.h"
#include "model/TestObject.h"

#include <array>
#include <string>

namespace zelmora {

class Random;

// One pool of a section: question indexes and how many of them a run draws.
struct TSectionPool {
    // Indexes into the document's question list.
    TIntegerList Indexes;
    // How many questions to draw; 0 or less, or more than the pool holds, draws all of them.
    int RequestedCount = 0;
    bool Shuffle = true;
    // What this run actually draws, set by Prepare and lowered when questions are taken already.
    int EffectiveCount = 0;
};

// Levels of a section and the pools that serve them.
inline constexpr int kAutoLevel = -1;
inline constexpr int kMaximumLevel = 0;
inline constexpr int kMiddleLevel = 1;
inline constexpr int kMinimumLevel = 2;

// A part of the test: a base pool drawn at every level and three pools of which the current level
// adds one. The selection of a run refers to the document's questions.
class TSection : public TTestObject {
public:
    // Raises Error "Not Assigned Questions" without a question list.
    explicit TSection(TQuestionList* questions);

    TSectionPool BasePool;
    TSectionPool GoodPool;    // level 0, maximum
    TSectionPool MiddlePool;  // level 1
    TSectionPool BadPool;     // level 2, minimum
    // The level whose pool supplies the level part of the selection.
    int Level = kMaximumLevel;
    // The questions of the current run: the base part first, then the level part.
    TQuestionRefList Selection;
    int AnsweredCount = 0;
    std::string Name;

    TQuestionList& Questions() const { return *questions_; }

    // The four pools in file order: base, maximum, middle, minimum.
    std::array<TSectionPool*, 4> Pools();
    std::array<const TSectionPool*, 4> Pools() const;
    // The pool of level 0, 1 or 2; another level raises EListError.
    TSectionPool& LevelPool(int level);
    const TSectionPool& LevelPool(int level) const;

    // Draws the selection of a new run; returns the sum of the selected questions' Max.
    int Prepare() override;
    // Where the pools are drawn from: the programs' engine unless the document gives its own.
    void DrawFrom(Random& draws) { draws_ = &draws; }
    TItemResult ComputeResult() override;

    // -1 means level 0. A different level redraws the level part of the selection; questions it
    // drops stay taken for the rest of the run.
    void SetLevel(int level);
    // The questions the run holds at `level`: the base part plus that level's part.
    int LevelQuestionCount(int level) const;

private:
    void DrawLevelPart();
    int SelectionMax() const;
    // Draws from `pool` into `target` the questions not taken yet, marking them Selected.
    void DrawPool(TSectionPool& pool, TQuestionRefList& target);

    TQuestionList* questions_;
    Random* draws_ = nullptr;
};

// The sections of a document (owning).
class TSectionList : public OwnedList<TSection> {};

}  // namespace zelmora
