/*
 * Tests one row against a phrase, field by field. A comparer built from two flags compares the
 * texts, while each field's matcher decides which text of the row to take. Entry numbers in
 * Matches follow the order of the AddField calls, the same order Captions returns.
 */
#include "editor/pickers/SearchObj.h"

#include "platform/Utf8Text.h"

namespace zelmora::editor {

TComparer MakeComparer(bool wholePhrase, bool matchCase)
{
    if (wholePhrase && matchCase)
        return [](std::string_view text, std::string_view phrase) { return text == phrase; };
    if (wholePhrase)
        return [](std::string_view text, std::string_view phrase) { return UpperText(text) == UpperText(phrase); };
    if (matchCase)
        return [](std::string_view text, std::string_view phrase) { return text.find(phrase) != std::string_view::npos; };
    // An empty phrase is found in every text here, as find returns position 0 for it.
    return [](std::string_view text, std::string_view phrase) {
        return UpperText(text).find(UpperText(phrase)) != std::string::npos;
    };
}

// Starting with a comparer keeps Compare callable before SetComparer; an empty std::function would
// throw.
TSearchObj::TSearchObj(std::string allCaption)
    : allCaption_(std::move(allCaption)), comparer_(MakeComparer(false, false))
{
}

std::vector<std::string> TSearchObj::Captions() const
{
    std::vector<std::string> captions{allCaption_};
    for (const TSearchField& field : fields_)
        captions.push_back(field.Caption);
    return captions;
}

bool TSearchObj::Matches(int row, int entry, std::string_view phrase) const
{
    const int fields = static_cast<int>(fields_.size());
    if (entry == 0) {
        for (const TSearchField& field : fields_)
            if (field.Matcher(row, phrase))
                return true;
        return false;
    }
    // Entry 1 is fields_[0]. With three fields, entries -1 and 4 fail the range test before the
    // vector is indexed.
    return entry > 0 && entry <= fields && fields_[static_cast<std::size_t>(entry - 1)].Matcher(row, phrase);
}

void TSearchObj::AddField(std::string caption, std::function<bool(int row, std::string_view phrase)> matcher)
{
    fields_.push_back({std::move(caption), std::move(matcher)});
}

bool TSearchObj::Compare(std::string_view text, std::string_view phrase) const
{
    return comparer_(text, phrase);
}

}  // namespace zelmora::editor
