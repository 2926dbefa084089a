/*
 * Finds the first remark that applies to one item of a test and returns its text, so the order of
 * the tests is the priority of the remarks. CheckItem picks the list by kind and hands the item to
 * its check. A question must pass the text and answer-count tests before CheckAnswers looks at its
 * answers. Nothing is changed or kept between calls.
 */
#include "editor/checks/ItemChecks.h"

#include "model/TestDoc.h"
#include "model/Tools.h"

namespace zelmora::editor {

bool HasContent(std::string_view html)
{
    // A picture alone is content; the test is on the raw text, so an "img" in the words counts too.
    return html.find("img") != std::string_view::npos || !HtmlToPlainText(html).empty();
}

std::string CheckQuestion(const TQuestion& question)
{
    if (!HasContent(question.Content.GetText()))
        return "Отсутствует текст вопроса";
    // With no answers the loop in CheckAnswers would leave noPoints true and report missing
    // points, so the empty list is caught first.
    if (question.Answers.Count() == 0)
        return "Отсутствуют ответы";
    return CheckAnswers(question);
}

std::string CheckAnswers(const TQuestion& question)
{
    const int kind = question.KindCode();
    const bool choice = kind == kSingleKind || kind == kCheckKind;
    const bool valued = kind == kTextKind || kind == kNumberKind || kind == kBoxKind;
    const bool described = (choice || kind == kBoxKind) && !question.FreeLayout;
    const int count = question.Answers.Count();

    // The loop only gathers flags and the tests after it choose, so the last answer can decide the
    // remark. Text answers rated 2 and 0 clear noPoints but set zeroPoints, and the points remark
    // is returned.
    bool noPoints = true;
    bool samePoints = choice;
    bool noText = false;
    bool noRight = false;
    bool zeroPoints = false;
    for (int i = 0; i < count; ++i) {
        const TAnswer& answer = question.Answers.Items(i);
        if (answer.Rating > 0)
            noPoints = false;
        if (answer.Rating != question.Answers.Items(0).Rating)
            samePoints = false;
        if (described && !HasContent(answer.Text))
            noText = true;
        if (valued && answer.Right.empty())
            noRight = true;
        if (valued && answer.Rating == 0)
            zeroPoints = true;
    }
    if (noPoints || zeroPoints)
        return "Не указано кол-во баллов за правильные ответы";
    if (noText)
        return "Отсутствуют описания ответов";
    if (noRight)
        return "Не указаны правильные ответы";
    // Must precede the samePoints test: a lone answer is compared with itself, so samePoints is
    // still true here.
    if (choice && count == 1)
        return "В вопросах с выбором ответа предполагается наличие более одного варианта ответа";
    if (samePoints)
        return "Для всех вариантов ответа задано одинаковое количество баллов";
    return {};
}

std::string CheckSection(const TSection& section)
{
    // Questions in the base pool suffice, however few level pools are filled.
    if (section.BasePool.Indexes.Count() > 0)
        return {};
    int filled = 0;
    for (const TSectionPool* pool : {&section.BadPool, &section.MiddlePool, &section.GoodPool})
        if (pool->Indexes.Count() > 0)
            ++filled;
    if (filled == 0)
        return "Отсутствуют списки вопросов";
    if (filled < 3)
        return "Вопросы из секции будут выводиться не на всех уровнях сложности";
    return {};
}

std::string CheckMessage(const TTestMessage& message)
{
    return HasContent(message.Text) ? std::string() : std::string("Отсутствует текст сообщения");
}

std::string CheckItem(const TTestDoc& document, TItemKind kind, int index)
{
    switch (kind) {
    case TItemKind::Question:
        return CheckQuestion(document.Questions.Items(index));
    case TItemKind::Section:
        return CheckSection(document.Sections.Items(index));
    case TItemKind::Message:
        return CheckMessage(document.Messages.Items(index));
    }
    return {};
}

}  // namespace zelmora::editor
