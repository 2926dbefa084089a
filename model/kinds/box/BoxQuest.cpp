/*
 * Scores matching questions and builds the list of values to pick from. Both compare trimmed text
 * without regard to letter case, so a value merged in the list still scores for each answer it
 * belongs to.
 */
#include "model/kinds/box/BoxQuest.h"

#include "model/Tools.h"
#include "model/kinds/RatingSum.h"

#include "platform/Utf8Text.h"

#include <algorithm>

namespace zelmora {

std::unique_ptr<TQuestion> TBoxQuest::Create() { return std::make_unique<TBoxQuest>(); }

std::unique_ptr<TAnswer> TBoxQuest::NewAnswer() const { return std::make_unique<TAnswer>(); }

TItemResult TBoxQuest::ComputeResult()
{
    TItemResult result{0, true};
    for (const TAnswer& answer : Answers) {
        const std::string given = Trim(answer.Given);
        // One empty match leaves the whole question open.
        if (given.empty())
            return {};
        // A wrong match adds nothing and takes nothing away: with answers worth 2 and 3 and only
        // the second right, the score is 3.
        if (SameTextNoCase(given, Trim(answer.Right)))
            result.Current += answer.Rating;
    }
    return result;
}

std::vector<std::string> TBoxQuest::GetInputContent() const
{
    std::vector<std::string> values;
    for (const TAnswer& answer : Answers) {
        std::string value = Trim(answer.Right);
        // The first spelling wins: right values "Paris" and "paris " give the single choice
        // "Paris".
        const bool known = std::any_of(values.begin(), values.end(),
                                       [&](const std::string& seen) { return SameTextNoCase(seen, value); });
        if (!known)
            values.push_back(std::move(value));
    }
    // Stored order would pair the k-th choice with the k-th answer and give the key away.
    std::sort(values.begin(), values.end(),
              [](const std::string& a, const std::string& b) { return CompareTextNoCase(a, b) < 0; });
    std::vector<std::string> lines;
    lines.reserve(values.size() * 3);
    for (const std::string& value : values) {
        lines.emplace_back("<value>");
        // The value stands between tags, where a raw "<" or "&" would break the markup.
        lines.push_back(XmlEscape(value));
        lines.emplace_back("</value>");
    }
    return lines;
}

int TBoxQuest::MaxRating() const { return RatingSum(Answers); }

}  // namespace zelmora
