/*
 * Checks copying and pasting from end to end on an in-memory clipboard with real picture files in
 * temporary folders. A typical test copies rows of one test document, pastes them through a
 * manager that has its own or the same folder, and compares the questions as the parser writes
 * them, the pool indexes and the folder's files. The project id and the folder together play the
 * part of "same test" or "another test". The later tests skip the copy and put hand-made blocks on
 * the clipboard, to fix what a paste does with data no copy would leave.
 */
#include "editor/clipboard/Base64.h"
#include "editor/clipboard/ClipBrdManager.h"
#include "editor/clipboard/ClipboardBlock.h"

#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"
#include "model/tests/TestFileSupport.h"
#include "platform/FileNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace zelmora::editor {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using namespace std::string_literals;

// The ids stand for the two sides of a paste: a paste under kOwnId returns to the test copied
// from, one under kOtherId goes to a different test.
constexpr const char* kOwnId = "11111111111111111111";
constexpr const char* kOtherId = "22222222222222222222";
const std::string kPicture = "GIF89a\x01\x00\x01\x00\x00\xff\x00,";

// Names of the folder's entries in sorted order. The set does the sorting, as directory_iterator
// promises no order and the tests compare whole lists.
std::vector<std::string> Files(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return {names.begin(), names.end()};
}

// Two tests, each with its own working folder and clipboard manager, sharing one clipboard. The
// source test holds three questions (the first shows pic.gif twice, the third a picture that is
// missing from its folder), a section without pools, a section drawing on all four pools, and
// three messages.
class ClipBrdManagerTest : public ::testing::Test {
protected:
    // The four pools hold five entries over three questions, since questions 0 and 1 each stand in
    // two pools. Tests below rely on these numbers: five entries become five pasted questions.
    void SetUp() override
    {
        RegisterQuestionKinds();
        source_.Write("pic.gif", kPicture);
        AddQuestion(kSingleKind, "<b>Первый</b> <img src=\"pic.gif\" /> и <img src=\"pic.gif\" />");
        AddQuestion(kCheckKind, "Второй");
        AddQuestion(kSingleKind, "Третий <img src=\"missing.gif\" />");
        doc_.AddSection(-1).Name = "Без пулов";
        TSection& pools = doc_.AddSection(-1);
        pools.Name = "Основы";
        pools.BasePool.Indexes = {0, 1};
        pools.BadPool.Indexes = {1};
        pools.MiddlePool.Indexes = {2};
        pools.GoodPool.Indexes = {0};
        for (const char* text : {"Первое", "Второе", "Третье"}) {
            TTestMessage& message = doc_.AddMessage(-1);
            message.TargetKind = TMessageTarget::Questions;
            message.Text = text;
        }
    }

    // Gives the question two answers, one with text and one with a rating of 1, so that a
    // comparison of written questions covers both.
    void AddQuestion(int kind, const std::string& html)
    {
        TQuestion& question = *doc_.AddQuestion(kind, -1);
        question.Content.AddText(html);
        question.AddAnswer().Text = "да";
        question.AddAnswer().Rating = 1;
    }

    // What the test file keeps of a question, so that two questions compare as text.
    std::string Written(TTestDoc& doc, int index)
    {
        // The parser is shared with both managers, which may have left it on another document, so
        // it is pointed at this one before each write.
        parser_.SetDocument(&doc);
        std::vector<std::string> lines;
        parser_.WriteQuestion(doc.Questions.Items(index), lines, false);
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }

    // Text of the first format that holds a whole block, or an empty string when there is none. It
    // is returned as a copy because the view points into the local block.
    std::string ClipboardXml() const
    {
        for (const std::string& format : clipboard_.Formats()) {
            const std::string block = *clipboard_.Data(format);
            if (const auto text = ReadClipboardBlock(block))
                return std::string(*text);
        }
        return {};
    }

    void PutOnClipboard(std::string_view format, const std::string& block)
    {
        clipboard_.SetData(std::string(format), block);
    }

    // Declared before the managers on purpose: members are built in this order and destroyed in
    // reverse, and the managers keep references to the clipboard and the parser.
    TMemoryClipboard clipboard_;
    TTestParserObj parser_;
    TempFolder source_;
    TempFolder target_;
    TTestDoc doc_;
    TTestDoc other_;
    TClipBrdManager copier_{clipboard_, parser_, source_.Path()};
    TClipBrdManager paster_{clipboard_, parser_, target_.Path()};
};

// Both section cases ask for the same item type, and the content decides the format: section 0 has
// empty pools and gives kind 2, while adding section 1 with its pool entries gives kind 3.
TEST_F(ClipBrdManagerTest, ACopyLeavesExactlyTheFormatOfItsContent)
{
    struct Case {
        const char* name;
        int itemType;
        std::vector<int> rows;
        int kind;
    };
    const Case cases[] = {
        {"questions", kClipQuestions, {2, 0}, 1},
        {"sections without pool entries", kClipSections, {0}, 2},
        {"a section with pool entries", kClipSections, {0, 1}, 3},
        {"messages", kClipMessages, {1}, 4},
    };
    for (const Case& c : cases) {
        copier_.CopyItems(doc_, c.rows, c.itemType, kOwnId);
        // Each round starts with the previous round's format still on the clipboard, so a count of
        // one also shows that a copy replaces what was there.
        EXPECT_EQ(clipboard_.Formats().size(), 1u) << c.name;
        EXPECT_EQ(copier_.AvailableKind(), c.kind) << c.name;
    }
    // Another program's formats beside ours do not hide the highest kind.
    TMemoryClipboard mixed;
    const TClipBrdManager reader(mixed, parser_, source_.Path());
    EXPECT_EQ(reader.AvailableKind(), 0);
    mixed.AddData("text/plain", "x");
    // The data is empty, yet the kind is reported: availability goes by the format's name and does
    // not read the block.
    mixed.AddData(std::string(kQuestionsFormat), "");
    EXPECT_EQ(reader.AvailableKind(), 1);
    mixed.AddData(std::string(kSectionsFormat), "");
    EXPECT_EQ(reader.AvailableKind(), 2);
    // Messages and sections with questions are now both present, and 4 wins over 3.
    mixed.AddData(std::string(kMessagesFormat), "");
    mixed.AddData(std::string(kSectionsWithQuestionsFormat), "");
    EXPECT_EQ(reader.AvailableKind(), 4);
}

// The rows are given as 2, 0 but are copied in ascending order. Pasted at index 1, the list
// becomes question 0, copy of 0, copy of 2, question 1, question 2, which is why position 1 is
// compared with 0 and position 2 with 4.
TEST_F(ClipBrdManagerTest, QuestionsPastedIntoTheSameTestKeepTheirPicturesAndOrder)
{
    copier_.CopyItems(doc_, {2, 0}, kClipQuestions, kOwnId);
    const std::string xml = ClipboardXml();
    // Eight bytes: the three of the UTF-8 byte order mark and the five of the XML declaration's
    // start.
    EXPECT_EQ(xml.substr(0, 8), "\xEF\xBB\xBF<?xml");
    EXPECT_NE(xml.find("<res file=\"pic.gif\">" + EncodeBase64(kPicture) + "</res>"), std::string::npos) << xml;
    // The closing quote and bracket directly after the name match a resource element, not the
    // image tag in the question, which has more before its bracket.
    EXPECT_EQ(xml.find("missing.gif\">"), std::string::npos) << "no resource for a missing file";

    TClipBrdManager same(clipboard_, parser_, source_.Path());
    const TPasteResult pasted = same.PasteItems(doc_, 1, kClipQuestions, kOwnId);
    EXPECT_EQ(pasted.Containers, 2);
    EXPECT_EQ(pasted.Inserted, 2);
    ASSERT_EQ(doc_.Questions.Count(), 5);
    EXPECT_EQ(Written(doc_, 1), Written(doc_, 0));
    EXPECT_EQ(Written(doc_, 2), Written(doc_, 4)) << "the rows go in ascending order";
    // Same test and same folder, so the picture already there is used again and no second file is
    // written.
    EXPECT_EQ(Files(source_.Path()), std::vector<std::string>{"pic.gif"});
    // The pools followed the insertion.
    EXPECT_EQ(doc_.Sections.Items(1).BasePool.Indexes, (TIntegerList{0, 3}));
}

// One picture is used twice in the first question, and must arrive as one file under a fresh name
// with both uses rewritten to it. The name is read from the folder, since the test cannot know it
// beforehand.
TEST_F(ClipBrdManagerTest, PicturesPastedIntoAnotherTestGetNewNamesSharedByTheirUses)
{
    copier_.CopyItems(doc_, {0, 2}, kClipQuestions, kOwnId);
    ASSERT_EQ(paster_.PasteItems(other_, -1, kClipQuestions, kOtherId).Inserted, 2);

    const std::vector<std::string> files = Files(target_.Path());
    ASSERT_EQ(files.size(), 1u);
    const std::string fresh = files.front();
    EXPECT_NE(fresh, "pic.gif");
    EXPECT_EQ(fs::path(fresh).extension(), ".gif");
    EXPECT_EQ(ReadFileBytes(target_.Path() / fresh), kPicture);
    const std::string first = Written(other_, 0);
    EXPECT_EQ(first.find("pic.gif"), std::string::npos) << first;
    const auto once = first.find("src=\"" + fresh + "\"");
    ASSERT_NE(once, std::string::npos) << first;
    // The search starts one past the first hit, so it can succeed only on a second use.
    EXPECT_NE(first.find("src=\"" + fresh + "\"", once + 1), std::string::npos) << "both uses share the file";
    // The copy had no file to put on the clipboard for this image, so its source keeps the old
    // name.
    EXPECT_NE(Written(other_, 1).find("src=\"missing.gif\""), std::string::npos) << "nothing to carry";
}

// The project id still matches, but that alone must not make the paste rely on the folder: with
// the file gone, its bytes are taken from the clipboard. The test leaves the file's name open and
// asks only that the question refers to it.
TEST_F(ClipBrdManagerTest, APictureDeletedSinceTheCopyComesBackFromTheClipboard)
{
    copier_.CopyItems(doc_, {0}, kClipQuestions, kOwnId);
    fs::remove(source_.Path() / "pic.gif");
    TClipBrdManager same(clipboard_, parser_, source_.Path());
    ASSERT_EQ(same.PasteItems(doc_, -1, kClipQuestions, kOwnId).Inserted, 1);
    const std::vector<std::string> files = Files(source_.Path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(ReadFileBytes(source_.Path() / files.front()), kPicture);
    EXPECT_NE(Written(doc_, 3).find("src=\"" + files.front() + "\""), std::string::npos) << Written(doc_, 3);
}

// Four sources that must carry no bytes: a relative path leading out of the folder, an absolute
// path, a link inside the folder whose target lies outside, and a directory with a picture's name.
TEST_F(ClipBrdManagerTest, OnlyPicturesOfTheWorkingFolderGoOnTheClipboard)
{
    const TempFolder outside;
    outside.Write("secret.gif", "SECRET-BYTES");
    fs::create_directory(source_.Path() / "sub.gif");
    const std::string escape = fs::relative(outside.Path() / "secret.gif", source_.Path()).string();
    fs::create_symlink(outside.Path() / "secret.gif", source_.Path() / "link.gif");
    for (const std::string& src : {escape, outside.Path().string() + "/secret.gif", std::string("link.gif"),
                                   std::string("sub.gif")}) {
        doc_.Questions.Items(1).Content.AddText("<img src=\"" + src + "\" />");
        copier_.CopyItems(doc_, {1}, kClipQuestions, kOwnId);
        const std::string xml = ClipboardXml();
        // An empty resources element shows that nothing was attached, and the search below for the
        // encoded bytes confirms it for the whole document.
        EXPECT_NE(xml.find("<resources/>"), std::string::npos) << src << "\n" << xml;
        EXPECT_EQ(xml.find(EncodeBase64("SECRET-BYTES")), std::string::npos) << src;
    }
}

// Type 2 is copied but type 3 is pasted, because the pool entries turned the content into sections
// with questions. Five entries give five new questions numbered 0 to 4, and the pools are filled
// with these new indexes, not those of the source test.
TEST_F(ClipBrdManagerTest, SectionsWithTheirQuestionsFillTheirPoolsWithTheQuestionsAppended)
{
    copier_.CopyItems(doc_, {1}, kClipSections, kOwnId);
    EXPECT_EQ(copier_.AvailableKind(), 3);
    const TPasteResult pasted = paster_.PasteItems(other_, -1, kClipSectionsWithQuestions, kOtherId);
    EXPECT_EQ(pasted.Containers, 1);
    EXPECT_EQ(pasted.Inserted, 1);
    EXPECT_EQ(pasted.QuestionsAppended, 5);
    ASSERT_EQ(other_.Questions.Count(), 5);
    const TSection& section = other_.Sections.Items(0);
    EXPECT_EQ(section.Name, "Основы");
    // Written base, bad, middle, good: one question per pool entry, also for a question in two pools.
    EXPECT_EQ(section.BasePool.Indexes, (TIntegerList{0, 1}));
    EXPECT_EQ(section.BadPool.Indexes, (TIntegerList{2}));
    EXPECT_EQ(section.MiddlePool.Indexes, (TIntegerList{3}));
    EXPECT_EQ(section.GoodPool.Indexes, (TIntegerList{4}));
    // Index 2 is the bad pool's question and index 3 the middle pool's. Question 0 is left out of
    // the comparison, as its picture has a new name in the other test.
    EXPECT_EQ(Written(other_, 2), Written(doc_, 1));
    EXPECT_EQ(Written(other_, 3), Written(doc_, 2));

    // The questions list pastes the section's questions.
    TTestDoc third;
    // The same clipboard data also serves a paste of plain questions, which takes the five and
    // leaves the section behind.
    EXPECT_EQ(paster_.PasteItems(third, -1, kClipQuestions, kOtherId).Inserted, 5);
}

// Pasting as type 2 adds no questions, so a pool entry survives only where the target holds the
// same question at the old index. The three parts go through an unchanged test, a test with one
// changed question, and a foreign test.
TEST_F(ClipBrdManagerTest, APastedSectionNamesOnlyTheVeryQuestionsItWasCopiedWith)
{
    copier_.CopyItems(doc_, {1}, kClipSections, kOwnId);

    // Pasted into its own test, unchanged: the pools name the same questions.
    TClipBrdManager same(clipboard_, parser_, source_.Path());
    ASSERT_EQ(same.PasteItems(doc_, 0, kClipSections, kOwnId).Inserted, 1);
    EXPECT_EQ(doc_.Sections.Items(0).BasePool.Indexes, (TIntegerList{0, 1}));
    EXPECT_EQ(doc_.Sections.Items(0).GoodPool.Indexes, (TIntegerList{0}));
    EXPECT_EQ(doc_.Questions.Count(), 3);

    // The second question changed since the copy: it is no longer the one the section drew on.
    doc_.Questions.Items(1).Content.AddText(" изменён");
    // Question 1 no longer matches, so base 0, 1 shrinks to 0, bad 1 becomes empty, and middle 2
    // is untouched.
    ASSERT_EQ(same.PasteItems(doc_, -1, kClipSections, kOwnId).Inserted, 1);
    const TSection& changed = doc_.Sections.Items(doc_.Sections.Count() - 1);
    EXPECT_EQ(changed.BasePool.Indexes, (TIntegerList{0}));
    EXPECT_TRUE(changed.BadPool.Indexes.Empty());
    EXPECT_EQ(changed.MiddlePool.Indexes, (TIntegerList{2}));

    // Another test with questions of its own at those places: none of them is drawn.
    for (int i = 0; i < 3; ++i)
        other_.AddQuestion(kTextKind, -1)->Content.AddText("Чужой");
    ASSERT_EQ(paster_.PasteItems(other_, -1, kClipSections, kOtherId).Inserted, 1);
    for (const TSectionPool* pool : other_.Sections.Items(0).Pools())
        EXPECT_TRUE(pool->Indexes.Empty());
}

// Three messages go in at index 2 of three, giving old 1, old 2, new 1, new 2, new 3, old 3.
// Inserting each at the same index without advancing would reverse the new ones.
TEST_F(ClipBrdManagerTest, MessagesPastedAtAnIndexKeepTheirClipboardOrder)
{
    copier_.CopyItems(doc_, {0, 1, 2}, kClipMessages, kOwnId);
    TClipBrdManager same(clipboard_, parser_, source_.Path());
    ASSERT_EQ(same.PasteItems(doc_, 2, kClipMessages, kOwnId).Inserted, 3);
    ASSERT_EQ(doc_.Messages.Count(), 6);
    const char* expected[] = {"Первое", "Второе", "Первое", "Второе", "Третье", "Третье"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(doc_.Messages.Items(i).Text, expected[i]) << i;
        EXPECT_EQ(doc_.Messages.Items(i).TargetKind, TMessageTarget::Questions);
    }
}

// A clipboard document of questions around `items`, as another program might leave it.
std::string Crafted(const std::string& items, const std::string& resources = {})
{
    // The project id matches neither of the fixture's ids, and there is no byte order mark, so a
    // paste must manage without one.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><zm-clipbrd-content project-id=\"3\">" + items + resources +
           "</zm-clipbrd-content>";
}

std::string QuestionContainer(const std::string& element)
{
    return "<container type=\"qst\" id=\"0\"><container-content>" + element +
           "</container-content><container-ref/></container>";
}

// Two outcomes are told apart. A block that is not whole, an empty text or a foreign root pastes
// nothing quietly, while broken XML, an unreadable item or an undecodable picture raises Error. In
// both the document and the folder stay as they were.
TEST_F(ClipBrdManagerTest, DataThatCannotBeReadWholePastesNothing)
{
    const std::string good = QuestionContainer("<single random=\"n\" format=\"custom\">Хороший<answer rating=\"1\">да</answer></single>");
    const std::string picture = QuestionContainer("<single random=\"n\" format=\"custom\"><img src=\"p.gif\"/><answer rating=\"1\">да</answer></single>");
    // The rating is a word where a number belongs, so this item fails on reading. Placed after a
    // good one, it shows that the good one is not kept.
    const std::string half = QuestionContainer("<check random=\"n\" format=\"custom\">Плохой<answer rating=\"много\">x</answer></check>");
    std::string negative = MakeClipboardBlock(Crafted(good));
    // Little-endian for -2.
    negative.replace(0, 4, "\xfe\xff\xff\xff");
    std::string beyond = MakeClipboardBlock(Crafted(good));
    // One more in the low byte makes the length claim one byte beyond the text.
    beyond[0] = static_cast<char>(beyond[0] + 1);
    struct Case {
        const char* name;
        std::string block;
        bool raises;
    };
    const Case cases[] = {
        {"shorter than its length field", "\x10\x00"s, false},
        {"negative length", negative, false},
        {"length past the end", beyond, false},
        {"empty text", MakeClipboardBlock(""), false},
        {"another root", MakeClipboardBlock("<other>" + good + "</other>"), false},
        {"not XML", MakeClipboardBlock("<zm-clipbrd-content><container"), true},
        {"a broken item after a good one", MakeClipboardBlock(Crafted(good + half)), true},
        {"a picture that does not decode", MakeClipboardBlock(Crafted(picture, "<resources><res file=\"p.gif\">@@@</res></resources>")), true},
    };
    for (const Case& c : cases) {
        // A good paste first: what it read must not come back with the bad data.
        PutOnClipboard(kQuestionsFormat, MakeClipboardBlock(Crafted(good)));
        TTestDoc doc;
        ASSERT_EQ(paster_.PasteItems(doc, -1, kClipQuestions, kOwnId).Inserted, 1);
        PutOnClipboard(kQuestionsFormat, c.block);
        if (c.raises)
            EXPECT_THROW(paster_.PasteItems(doc, -1, kClipQuestions, kOwnId), Error) << c.name;
        else
            EXPECT_EQ(paster_.PasteItems(doc, -1, kClipQuestions, kOwnId).Inserted, 0) << c.name;
        // The one question is from the good paste above; bad data may neither add to it nor take
        // it away.
        EXPECT_EQ(doc.Questions.Count(), 1) << c.name;
        // The picture case must fail without leaving a partly written file behind.
        EXPECT_TRUE(Files(target_.Path()).empty()) << c.name;
    }
}

// Markup from the clipboard is filtered in the question's text and in its answers alike: the tags
// b and i stay, their event attributes go, and the script address disappears from the image.
TEST_F(ClipBrdManagerTest, PastedHtmlPassesTheContentFilter)
{
    PutOnClipboard(kQuestionsFormat,
                   MakeClipboardBlock(Crafted(QuestionContainer(
                       "<single random=\"n\" format=\"custom\"><b onclick=\"steal()\">Жирный</b>"
                       "<img src=\"javascript:alert(1)\"/><answer rating=\"1\"><i onmouseover=\"x()\">да</i></answer>"
                       "</single>"))));
    TTestDoc doc;
    ASSERT_EQ(paster_.PasteItems(doc, -1, kClipQuestions, kOwnId).Inserted, 1);
    const std::string written = Written(doc, 0);
    EXPECT_NE(written.find("<b>Жирный</b>"), std::string::npos) << written;
    EXPECT_NE(written.find("<i>да</i>"), std::string::npos) << written;
    for (const char* hostile : {"onclick", "javascript", "onmouseover"})
        EXPECT_EQ(written.find(hostile), std::string::npos) << written;
}

}  // namespace
}  // namespace zelmora::editor
