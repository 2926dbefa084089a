/*
 * Adds, replaces and deletes questions, sections and messages, and repairs the index references
 * after each change. Pools name questions by index, and message targets name questions or sections
 * by index. An insertion therefore shifts those numbers up, a deletion takes the number out and
 * closes the gap, and a replacement leaves them alone. An item's own Index is kept equal to its
 * position in the list.
 */
#include "model/TestDoc.h"

#include "model/QuestionManager.h"

namespace zelmora {

namespace {

template <class List>
void RenumberFrom(List& list, int from)
{
    // Items before the change keep their positions, so numbering starts at the changed place.
    for (int i = from; i < list.Count(); ++i)
        list.Items(i).Index = i;
}

template <class Change>
void ForEachTargetList(TMessagesList& messages, TMessageTarget kind, Change change)
{
    for (TTestMessage& message : messages)
        if (message.TargetKind == kind)
            change(message.Targets);
}

// Every list of question indexes: the sections' pools and the targets of question messages.
template <class Change>
void ForEachQuestionIndexList(TSectionList& sections, TMessagesList& messages, Change change)
{
    for (TSection& section : sections)
        for (TSectionPool* pool : section.Pools())
            change(pool->Indexes);
    ForEachTargetList(messages, TMessageTarget::Questions, change);
}

}  // namespace

TQuestion* TTestDoc::AddQuestion(int kindCode, int index)
{
    std::unique_ptr<TQuestion> created = QuestionManager().Create(kindCode);
    if (!created)
        return nullptr;
    // An appended question moves no other, so neither the items nor the index lists need repair.
    if (index == -1) {
        TQuestion& question = Questions.Add(std::move(created));
        question.Index = Questions.Count() - 1;
        return &question;
    }
    TQuestion& question = Questions.Insert(index, std::move(created));
    RenumberFrom(Questions, index);
    // After an insertion at 2, a pool naming 1, 2, 4 names 1, 3, 5: the same questions as before.
    ForEachQuestionIndexList(Sections, Messages, [index](TIntegerList& list) { ShiftIndexesUp(list, index); });
    return &question;
}

TSection& TTestDoc::AddSection(int index)
{
    // The section keeps the address of this document's question list and so must not outlive the
    // document.
    auto created = std::make_unique<TSection>(&Questions);
    if (index == -1) {
        TSection& section = Sections.Add(std::move(created));
        section.Index = Sections.Count() - 1;
        return section;
    }
    TSection& section = Sections.Insert(index, std::move(created));
    RenumberFrom(Sections, index);
    ForEachTargetList(Messages, TMessageTarget::Sections, [index](TIntegerList& list) { ShiftIndexesUp(list, index); });
    return section;
}

TTestMessage& TTestDoc::AddMessage(int index)
{
    auto created = std::make_unique<TTestMessage>(this);
    return index == -1 ? Messages.Add(std::move(created)) : Messages.Insert(index, std::move(created));
}

TQuestion* TTestDoc::ReplaceQuestion(int index, int kindCode)
{
    std::unique_ptr<TQuestion> created = QuestionManager().Create(kindCode);
    if (!created)
        return nullptr;
    TQuestion& old = Questions.Items(index);
    // Selections refer to the question object itself, so it has to leave them before Replace
    // destroys it.
    ForgetSelected(old);
    // The position does not change and nothing is renumbered, so the new question gets its index
    // by hand.
    created->Index = index;
    TQuestion* question = created.get();
    Questions.Replace(index, std::move(created));
    return question;
}

TSection& TTestDoc::ReplaceSection(int index)
{
    auto created = std::make_unique<TSection>(&Questions);
    created->Index = index;
    TSection& section = *created;
    Sections.Replace(index, std::move(created));
    return section;
}

TTestMessage& TTestDoc::ReplaceMessage(int index)
{
    auto created = std::make_unique<TTestMessage>(this);
    TTestMessage& message = *created;
    Messages.Replace(index, std::move(created));
    return message;
}

void TTestDoc::DeleteQuestion(int index)
{
    // Done while the question still exists. A bad index raises here, before anything has changed.
    ForgetSelected(Questions.Items(index));
    Questions.Delete(index);
    // The question that followed now stands at `index`; when the last one was deleted, the loop
    // has nothing to do.
    RenumberFrom(Questions, index);
    // After question 2 is deleted, a pool naming 1, 2, 4 names 1, 3.
    ForEachQuestionIndexList(Sections, Messages, [index](TIntegerList& list) { RemoveIndex(list, index); });
}

void TTestDoc::DeleteSection(int index)
{
    Sections.Delete(index);
    RenumberFrom(Sections, index);
    // Only messages aimed at sections are touched, because the same number in a question message
    // means a question.
    ForEachTargetList(Messages, TMessageTarget::Sections, [index](TIntegerList& list) { RemoveIndex(list, index); });
}

void TTestDoc::DeleteMessage(int index) { Messages.Delete(index); }

void TTestDoc::ForgetSelected(const TQuestion& question)
{
    for (TSection& section : Sections)
        section.Selection.Remove(&question);
}

}  // namespace zelmora
