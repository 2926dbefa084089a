/*
 * Keeps an editable copy of one message and moves it to and from the document. Load fills the
 * copy, the setters alter it and raise Changed, and Save stores it as a whole message and clears
 * the flag. Index ties the copy to its place in the list, with -1 for a message not stored yet.
 * The document can shrink meanwhile, so targets are checked against its current count on load,
 * save, takeover and display.
 */
#include "editor/messages/MsgEdit.h"

#include "model/TestDoc.h"
#include "model/Tools.h"
#include "model/Vocabulary.h"

#include <memory>

namespace zelmora::editor {

namespace {

// For targets {0, 2} and a text of number plus one this gives "1,3"; an empty list gives an empty
// string.
std::string Joined(const TIntegerList& list, const std::function<std::string(int)>& text)
{
    std::string joined;
    for (int value : list) {
        if (!joined.empty())
            joined += ",";
        joined += text(value);
    }
    return joined;
}

TIntegerList ListOf(const std::vector<int>& values)
{
    TIntegerList list;
    for (int value : values)
        list.Add(value);
    return list;
}

}  // namespace

bool TMsgEdit::Stored() const { return Index >= 0 && Index < document_.Messages.Count(); }

std::string TMsgEdit::Load()
{
    Changed = false;
    if (!Stored()) {
        // With -1 the caption reads as new and the next Save appends. Kind, Targets and Results
        // keep their values.
        Index = -1;
        return {};
    }
    const TTestMessage& message = document_.Messages.Items(Index);
    Kind = message.TargetKind;
    Targets = message.Targets;
    DropStaleTargets();
    Results.Clear();
    // {0, 5} becomes {0}, while {0, -1, 2} becomes the empty list, which means any result.
    for (int result : message.Results) {
        // -1 stands for any result, whatever else the list holds.
        if (result == -1) {
            Results.Clear();
            break;
        }
        if (result >= 0 && result < kResultCount)
            Results.Add(result);
    }
    return message.Text;
}

void TMsgEdit::Save(const std::function<std::string()>& readText)
{
    auto message = std::make_unique<TTestMessage>(&document_);
    message->Text = readText();
    message->TargetKind = Kind;
    DropStaleTargets();
    message->Targets = Targets;
    message->Results = Results;
    if (Stored()) {
        document_.Messages.Replace(Index, std::move(message));
    } else {
        document_.Messages.Add(std::move(message));
        // The appended message is the last one, so a further Save replaces it instead of adding a
        // second.
        Index = document_.Messages.Count() - 1;
    }
    Changed = false;
}

// Index is not taken over; the caller sets it.
void TMsgEdit::TakeOver(const TMsgEdit& other)
{
    Kind = other.Kind;
    Targets = other.Targets;
    Results = other.Results;
    DropStaleTargets();
    Changed = other.Changed;
}

void TMsgEdit::SetKind(TMessageTarget kind)
{
    Kind = kind;
    Targets.Clear();
    Changed = true;
}

void TMsgEdit::SetTargets(const std::vector<int>& targets)
{
    Targets = ListOf(targets);
    Changed = true;
}

void TMsgEdit::SetResults(const std::vector<int>& results)
{
    Results = ListOf(results);
    Changed = true;
}

std::string TMsgEdit::TargetsText()
{
    DropStaleTargets();
    if (Targets.Empty())
        return "Все";
    return Joined(Targets, [](int target) { return std::to_string(target + 1); });
}

std::string TMsgEdit::ResultsText() const
{
    if (Results.Empty())
        return "Любой";
    return Joined(Results, [](int result) {
        // The value indexes LevelNames directly, so Results may hold only valid classes. Load
        // filters for that, SetResults does not.
        return std::string(LevelNames[static_cast<std::size_t>(result)]);
    });
}

std::string TMsgEdit::TargetPickerCaption() const
{
    return Kind == TMessageTarget::Questions ? "Выбор вопросов" : "Выбор секций";
}

std::vector<std::string> TMsgEdit::TargetRows() const
{
    // Row numbers equal document indexes, so ticked rows can go straight to SetTargets.
    std::vector<std::string> rows;
    if (Kind == TMessageTarget::Questions) {
        for (int q = 0; q < document_.Questions.Count(); ++q)
            rows.push_back(std::to_string(q + 1) + ":" +
                           HtmlToPlainText(document_.Questions.Items(q).Content.GetText()));
    } else {
        for (int s = 0; s < document_.Sections.Count(); ++s) {
            const std::string& name = document_.Sections.Items(s).Name;
            rows.push_back("Секция №" + std::to_string(s + 1) + (name.empty() ? "" : ". " + name));
        }
    }
    return rows;
}

std::vector<std::string> TMsgEdit::ResultRows()
{
    return {LevelNames.begin(), LevelNames.end()};
}

std::string TMsgEdit::Caption() const
{
    return Index == -1 ? std::string("Новое сообщение") : "Сообщение №" + std::to_string(Index + 1);
}

bool TMsgEdit::CanNext() const { return Index != -1 && Index < document_.Messages.Count() - 1; }

int TMsgEdit::TargetCount() const
{
    return Kind == TMessageTarget::Questions ? document_.Questions.Count() : document_.Sections.Count();
}

void TMsgEdit::DropStaleTargets()
{
    const int count = TargetCount();
    // Goes from the end so that a deletion does not shift entries still to be checked. With a
    // count of 4, {0, 4, 5} becomes {0}.
    for (int i = Targets.Count() - 1; i >= 0; --i)
        if (Targets.Items(i) < 0 || Targets.Items(i) >= count)
            Targets.Delete(i);
}

}  // namespace zelmora::editor
