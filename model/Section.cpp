/*
 * Draws a run's questions from the section's pools into Selection, adds up their points and swaps
 * the level part when the level changes. Prepare draws the base pool before the level pool, and
 * later steps rely on the first BasePool.EffectiveCount entries of Selection being the base part.
 * The Selected mark sits on questions shared with other sections and keeps a question from being
 * drawn twice, so it has to be cleared before a new run's sections are prepared.
 */
#include "model/Section.h"

#include "model/Tools.h"

#include "platform/Errors.h"
#include "platform/Random.h"

#include <algorithm>

namespace zelmora {

TSection::TSection(TQuestionList* questions) : questions_(questions)
{
    if (!questions)
        throw Error("Not Assigned Questions");
}

std::array<TSectionPool*, 4> TSection::Pools() { return {&BasePool, &GoodPool, &MiddlePool, &BadPool}; }

std::array<const TSectionPool*, 4> TSection::Pools() const
{
    return {&BasePool, &GoodPool, &MiddlePool, &BadPool};
}

TSectionPool& TSection::LevelPool(int level)
{
    return const_cast<TSectionPool&>(static_cast<const TSection&>(*this).LevelPool(level));
}

const TSectionPool& TSection::LevelPool(int level) const
{
    switch (level) {
    case kMaximumLevel: return GoodPool;
    case kMiddleLevel: return MiddlePool;
    case kMinimumLevel: return BadPool;
    default: throw EListError::OutOfBounds(level);
    }
}

int TSection::Prepare()
{
    AnsweredCount = 0;
    // All four pools get their counts here though only two are drawn now: SetLevel may draw the
    // others later, and LevelQuestionCount reads them before that.
    for (TSectionPool* pool : Pools())
        pool->EffectiveCount = EffectiveCount(pool->Indexes, pool->RequestedCount);
    DrawPool(BasePool, Selection);
    Level = kMaximumLevel;
    DrawLevelPart();
    return SelectionMax();
}

int TSection::SelectionMax() const
{
    int max = 0;
    for (const TQuestion& question : Selection)
        max += question.Max;
    return max;
}

TItemResult TSection::ComputeResult()
{
    AnsweredCount = 0;
    int current = 0;
    for (TQuestion& question : Selection) {
        question.Evaluate();
        if (question.Answered) {
            current += question.Current;
            ++AnsweredCount;
        }
    }
    return {current, AnsweredCount == Selection.Count()};
}

void TSection::SetLevel(int level)
{
    const int wanted = level == kAutoLevel ? kMaximumLevel : level;
    LevelPool(wanted);  // refuses a level that has no pool
    if (wanted == Level)
        return;
    Level = wanted;
    DrawLevelPart();
    // The new level's questions may be worth other points: the percentage must follow them.
    Max = SelectionMax();
}

int TSection::LevelQuestionCount(int level) const
{
    // The automatic level adds no pool: with 5 base and 3 maximum questions the count is 5 at -1
    // and 8 at level 0.
    int count = BasePool.EffectiveCount;
    if (level >= kMaximumLevel && level <= kMinimumLevel)
        count += LevelPool(level).EffectiveCount;
    return count;
}

void TSection::DrawLevelPart()
{
    // What goes keeps its Selected mark, so no pool draws it again in this run.
    while (Selection.Count() > BasePool.EffectiveCount)
        Selection.Delete(Selection.Count() - 1);
    TQuestionRefList drawn;
    // Coming back to a level draws from what is left of its pool. A pool of 5 that draws 2 gives 2
    // on the first visit, 2 on the second and 1 on the third.
    DrawPool(LevelPool(Level), drawn);
    for (TQuestion& question : drawn)
        Selection.Add(&question);
}

void TSection::DrawPool(TSectionPool& pool, TQuestionRefList& target)
{
    target.Clear();
    for (std::int32_t index : pool.Indexes) {
        if (index < 0 || index >= questions_->Count())
            continue;
        TQuestion& question = questions_->Items(index);
        // A question named twice in one pool is drawn once.
        if (!question.Selected && target.IndexOf(&question) < 0)
            target.Add(&question);
    }
    const int taken = target.Count();
    // Lowered when fewer questions are free than wanted: 5 wanted and 3 free gives 3.
    pool.EffectiveCount = std::min(pool.EffectiveCount, taken);
    if (pool.Shuffle) {
        Random& draws = draws_ != nullptr ? *draws_ : Random::Instance();
        // Every candidate takes part in the shuffle before the list is cut, so the cut keeps a
        // random choice; unshuffled, it keeps the first ones in pool order. The number and order
        // of these draws decide what a given seed selects.
        for (int i = 0; i < taken; ++i) {
            const auto to = static_cast<int>(draws.Below(static_cast<std::uint32_t>(taken)));
            const auto from = static_cast<int>(draws.Below(static_cast<std::uint32_t>(taken)));
            target.Move(from, to);
        }
    }
    while (target.Count() > pool.EffectiveCount)
        target.Delete(target.Count() - 1);
    // Marked only after the cut, so the questions left out stay free for other pools and sections.
    for (TQuestion& question : target)
        question.Selected = true;
}

}  // namespace zelmora
