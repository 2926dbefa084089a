/*
 * Builds the page element of one answer as text. The start tag is collected in one string without
 * its closing bracket, so attributes can be added until the form and the question's content decide
 * how it ends.
 */
#include "model/AnswerElement.h"

#include "model/PageText.h"
#include "model/Question.h"

namespace zelmora {

namespace {

void AddAttribute(std::string& tag, std::string_view name, std::string_view value)
{
    tag += ' ';
    tag += name;
    tag += "=\"";
    tag += PageEscape(value);
    tag += '"';
}

// Without a stored right value a choice is right when it earns points.
std::string RightValue(const TAnswer& answer)
{
    if (!answer.Right.empty())
        return answer.Right;
    // A rating of 1 or more gives "1"; zero or a negative rating gives "0".
    return answer.Rating >= 1 ? "1" : "0";
}

}  // namespace

std::vector<std::string> AnswerElement(const TQuestion& question, int answerIndex, int number, TAnswerForm form)
{
    const TAnswer& answer = question.Answers.Items(answerIndex);
    const char* name = form == TAnswerForm::Input ? "answ-input" : "answ-output";
    std::string tag = "<";
    tag += name;
    AddAttribute(tag, "type", question.KindName());
    AddAttribute(tag, "owner-id", std::to_string(question.Index));
    AddAttribute(tag, "id", std::to_string(answerIndex));
    AddAttribute(tag, "number", std::to_string(number));
    if (question.ShowRight) {
        AddAttribute(tag, "right", RightValue(answer));
        AddAttribute(tag, "maxrating", std::to_string(answer.Rating));
    }
    const std::string closing = std::string("</") + name + ">";
    // The output form ends here with the given value as its text, so the question's input
    // attributes are not added to it.
    if (form == TAnswerForm::Output)
        return {tag + ">" + PageEscape(answer.Given) + closing};

    for (const auto& [attribute, value] : question.GetInputAttributes())
        AddAttribute(tag, attribute, value);
    std::vector<std::string> content = question.GetInputContent();
    // Without content the element closes itself and stays one line; two content lines give four,
    // counting the opening and closing tags.
    if (content.empty())
        return {tag + "/>"};
    std::vector<std::string> lines;
    lines.reserve(content.size() + 2);
    lines.push_back(tag + ">");
    for (std::string& line : content)
        lines.push_back(std::move(line));
    lines.push_back(closing);
    return lines;
}

}  // namespace zelmora
