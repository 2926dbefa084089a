/*
 * Builds the small test document shared by the run tests and supplies the means to walk through
 * it. A walk repeats three steps until the run stops: note what the page shows, post the right
 * answers for the questions on it, ask for the next page. Pages are judged by parsing them as XML
 * and reducing them to a short string, or in full by collecting them in a transcript that is
 * compared with a stored file.
 */
#include "model/tests/RunFixture.h"

#include "model/kinds/QuestionKinds.h"

#include "platform/FileNames.h"
#include "platform/Utf8Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zelmora::testing {

namespace {

TQuestion& AddQuestion(TTestDoc& doc, int kind, std::string id, std::string text, bool freeLayout = false)
{
    // The position -1 appends, so question indexes follow the order of the calls. The pools below
    // and the table of right answers rely on that.
    TQuestion& question = *doc.AddQuestion(kind, -1);
    question.Id = std::move(id);
    // Set before any answer is added, since a free layout gets its slots while answers are being
    // added.
    question.FreeLayout = freeLayout;
    question.Content.AddText(text);
    return question;
}

// The choice questions mark a right answer by a rating above 0 and leave `right` empty; the others
// state the expected value in it.
TAnswer& AddAnswer(TQuestion& question, std::string text, int rating, std::string right = {})
{
    TAnswer& answer = question.AddAnswer();
    answer.Text = std::move(text);
    answer.Rating = rating;
    answer.SetRight(right);
    return answer;
}

TSection& AddSection(TTestDoc& doc, std::string id, std::string name)
{
    TSection& section = doc.AddSection(-1);
    section.Id = std::move(id);
    section.Name = std::move(name);
    // Without shuffling a pool is drawn in stored order, which keeps the expected pages fixed.
    for (TSectionPool* pool : section.Pools())
        pool->Shuffle = false;
    return section;
}

std::filesystem::path GoldenPath(std::string_view name)
{
    // Built from the source directory, so the path does not depend on where the tests are started,
    // and an update writes straight into the source tree.
    return std::filesystem::path(ZELMORA_SOURCE_DIR) / "model/tests/golden" / name;
}

}  // namespace

std::unique_ptr<TTestDoc> MakeRunTest()
{
    // Runs for every document built here, several times in one process, so registering the same
    // kinds again has to be harmless.
    RegisterQuestionKinds();
    auto doc = std::make_unique<TTestDoc>();

    TQuestion& q1 = AddQuestion(*doc, kSingleKind, "q1", "<p>Сколько будет 2 + 2?</p>");
    AddAnswer(q1, "3", 0);
    AddAnswer(q1, "4", 1);
    TQuestion& q2 = AddQuestion(*doc, kCheckKind, "q2", "<p>Какие числа чётные?</p>");
    AddAnswer(q2, "2", 1);
    AddAnswer(q2, "3", 0);
    AddAnswer(q2, "4", 1);
    TQuestion& q3 = AddQuestion(*doc, kTextKind, "q3", "<p>Столица Франции?</p>");
    AddAnswer(q3, "", 2, "париж");
    // The paragraph stays open here. The answer's slot comes next and the text added after it
    // closes the tag, so these calls must keep their order.
    TQuestion& q4 = AddQuestion(*doc, kNumberKind, "q4", "<p>Корень из 16 равен ", true);
    AddAnswer(q4, "", 2, "4");
    q4.Content.AddText(".</p>");
    TQuestion& q5 = AddQuestion(*doc, kBoxKind, "q5", "<p>Сопоставьте города и страны.</p>");
    AddAnswer(q5, "Москва", 1, "Россия");
    AddAnswer(q5, "Париж", 1, "Франция");

    AddSection(*doc, "s1", "Основы").BasePool.Indexes = {0, 1};
    // Question 4 may stand in two pools because a section draws from one level pool at a time.
    // Once drawn it stays taken for the run, though, so a later switch between those two levels
    // would not draw it again.
    TSection& s2 = AddSection(*doc, "s2", "Дополнительно");
    s2.BasePool.Indexes = {2};
    s2.GoodPool.Indexes = {3};
    s2.MiddlePool.Indexes = {4};
    s2.BadPool.Indexes = {4};

    auto profile = std::make_unique<TMarkProfile>();
    profile->DefaultMark = "незачёт";
    profile->Elements.Add(50, "зачёт");
    // The list takes ownership, so the profile is filled in completely before it is moved.
    doc->MarkProfiles.Add(std::move(profile));

    TTestMessage& right = doc->AddMessage(-1);
    right.TargetKind = TMessageTarget::Questions;
    right.Results = {kResultGood};
    right.Text = "<p>Верно!</p>";
    TTestMessage& done = doc->AddMessage(-1);
    done.TargetKind = TMessageTarget::Sections;
    done.Text = "<p>Раздел завершён.</p>";
    return doc;
}

void Post(TTestDoc& doc, int question, int answer, std::string value)
{
    doc.PostAnswer(std::to_string(question), std::to_string(answer), std::move(value));
}

// Goes by what the pager reports as being on the page, so questions elsewhere get no value. For
// the check question, index 1, it posts "1" to answers 0 and 2. The text answer is posted as
// "Париж" while the stored one is "париж", so a right result there also depends on case being
// ignored.
void PostRightAnswers(TTestDoc& doc)
{
    // By question index: the answers and values that earn every point.
    static const std::vector<std::vector<std::pair<int, std::string>>> kRight = {
        {{1, "1"}}, {{0, "1"}, {2, "1"}}, {{0, "Париж"}}, {{0, "4"}}, {{0, "Россия"}, {1, "Франция"}}};
    // Limited by both the document and the table, so a test with more or fewer questions does not
    // read past either.
    for (int i = 0; i < doc.Questions.Count() && i < static_cast<int>(kRight.size()); ++i)
        if (doc.Pager && doc.Pager->OnPage(doc.Questions.Items(i)))
            for (const auto& [answer, value] : kRight[static_cast<std::size_t>(i)])
                Post(doc, i, answer, value);
}

std::vector<std::string> RunThroughRight(TTestDoc& doc)
{
    std::vector<std::string> shown;
    // The longest run, with message pages, takes 11 pages, so 30 leaves ample room.
    for (int page = 0; page < 30; ++page) {
        // Recorded before Running is checked; the other way round, the end page would be missing
        // from the result.
        shown.push_back(Shows(doc.Page));
        if (!doc.Running)
            break;
        PostRightAnswers(doc);
        doc.NextPage();
    }
    return shown;
}

xml::DocPtr ParsePage(const std::vector<std::string>& page)
{
    std::string text;
    for (const std::string& line : page)
        text += line + "\n";
    try {
        return xml::ParseMemory(text, "test-out");
    } catch (const Error& e) {
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and null tells the caller.
        ADD_FAILURE() << e.what() << "\n" << text;
        return nullptr;
    }
}

std::string Shows(const std::vector<std::string>& page)
{
    const xml::DocPtr doc = ParsePage(page);
    // The failure is already recorded, so a marker text is enough and the comparison in the caller
    // goes on.
    if (!doc)
        return "(unparsable)";
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    // The first match decides: an end page comes before a message page, and sections are listed
    // only when the page is neither.
    if (const xmlNode* stop = xml::FirstChildElement(root, "test-stop")) {
        const auto reasons = xml::ChildElements(stop);
        // The reason is the name of the first element inside, so a test-end element gives "stop
        // test-end".
        return "stop " + (reasons.empty() ? std::string() : std::string(xml::Name(reasons.front())));
    }
    if (const xmlNode* message = xml::FirstChildElement(root, "message-out"))
        return "message " + xml::Text(message);
    std::string shown;
    for (const xmlNode* section : xml::ChildElements(root, "section-out")) {
        if (!shown.empty())
            shown += ' ';
        shown += xml::Attribute(section, "id").value_or("") + "[";
        bool first = true;
        for (const xmlNode* question : xml::ChildElements(section, "question-out")) {
            // A flag is needed because `shown` already holds the section's id and bracket and is
            // no longer empty at the first question.
            if (!first)
                shown += ' ';
            first = false;
            shown += xml::Attribute(question, "id").value_or("") + "#";
            shown += xml::Attribute(question, "number").value_or("");
        }
        shown += "]";
    }
    return shown;
}

void GoldenTranscript::Add(std::string_view heading, const std::vector<std::string>& page)
{
    // The parsed page is dropped; the call is made for the failure it records when the page is not
    // well-formed.
    ParsePage(page);
    lines_.push_back("=== " + std::string(heading) + " ===");
    // A line may hold breaks of its own (a free-layout box input); the file shows them as lines.
    for (const std::string& line : page)
        for (std::string& piece : SplitText(line, '\n'))
            lines_.push_back(std::move(piece));
}

void GoldenTranscript::Check() const
{
    const std::filesystem::path path = GoldenPath(name_);
    // Being set is enough, even to an empty value. Nothing is compared in this mode, so the check
    // passes whatever the transcript holds.
    if (std::getenv("ZELMORA_UPDATE_GOLDEN") != nullptr) {
        // Binary mode keeps line ends as a bare "\n" on every platform, which is what the reading
        // side splits on.
        std::ofstream out(path, std::ios::binary);
        for (const std::string& line : lines_)
            out << line << '\n';
        return;
    }
    std::vector<std::string> expected = SplitText(ReadFileBytes(path), '\n');
    // The file ends with a line break, so splitting "a\nb\n" gives a third, empty piece. Left in,
    // it would make the expected text one line too long.
    if (!expected.empty() && expected.back().empty())
        expected.pop_back();
    const std::size_t common = std::min(expected.size(), lines_.size());
    for (std::size_t i = 0; i < common; ++i)
        if (expected[i] != lines_[i]) {
            // Stops at the first difference, because one inserted line would make the lines after
            // it differ as well.
            ADD_FAILURE() << name_ << " line " << i + 1 << ":\n  expected: " << expected[i]
                          << "\n  actual:   " << lines_[i];
            return;
        }
    // Reached when the common part agrees, so it catches a transcript that merely stops early or
    // runs on.
    EXPECT_EQ(lines_.size(), expected.size()) << name_ << ": the transcript differs in length";
}

}  // namespace zelmora::testing
