// A teacher's whole road: a test authored only through quillary's windows, saved as .xtf, read back
// through the document type, then taken on the server over HTTP and scored as it was authored.
#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"
#include "editor/answers/AnswEditDlg.h"
#include "editor/answers/RightAnswFram.h"
#include "editor/app/QuillaryApp.h"
#include "editor/main/MainFrm.h"
#include "editor/messages/MsgEditFrm.h"
#include "editor/questions/QuestEditFrm.h"
#include "editor/sections/SectEditFrm.h"
#include "editor/settings/EditorSettings.h"
#include "editor/surface/EditingSurface.h"
#include "editor/surface/MyCustomWB.h"
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/archive/tests/ZipFixture.h"
#include "model/tests/TestFileSupport.h"
#include "platform/FileNames.h"
#include "profiles/ViewProfile.h"
#include "server/tests/CommandServer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>

namespace zelmora::editor {
namespace {

namespace fs = std::filesystem;
using desktop::TDialogs;
using desktop::testing::Find;
using desktop::testing::Type;
using zelmora::testing::Browser;
using zelmora::testing::Eventually;
using zelmora::testing::Location;
using zelmora::testing::PageKind;
using zelmora::testing::TestResponse;

bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

// Runs `user` on the modal dialog of class T once its loop has begun; a dialog still open after
// it is cancelled, so a failed check cannot hang the road.
template <class T>
void WhenModal(std::function<void(T&)> user)
{
    auto timer = std::make_shared<QTimer>();
    timer->setInterval(10);
    QObject::connect(timer.get(), &QTimer::timeout, [timer, user] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        timer->stop();
        user(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}

// The next question picker ticks `rows` and answers OK.
void PickNext(std::vector<int> rows)
{
    WhenModal<QDialog>([rows](QDialog& picker) {
        auto& list = *Find<QListWidget>(picker, "CheckListBox1");
        for (int row : rows)
            list.item(row)->setCheckState(Qt::Checked);
        QTest::mouseClick(Find<QPushButton>(picker, "OKBtn"), Qt::LeftButton);
    });
}

void TypeInSurface(TEditingSurface& surface, const QString& text)
{
    surface.Focus();
    ASSERT_TRUE(WaitFor([&] { return surface.Call("document.hasFocus()").toBool(); }));
    Type(surface.Browser().focusProxy(), text);
    ASSERT_TRUE(WaitFor([&] { return surface.Call("document.body.textContent").toString().contains(text.trimmed()); }));
}

// An answer as the teacher types it into the answer dialog.
struct Answer {
    QString text;
    int points;
    QString right;  // text, number and box kinds
};

// A question as authored, and what an examinee posts for it: its fields after "ANSW/<code>/<n>".
struct Question {
    const char* name;
    int kind;
    bool free;
    std::vector<QString> runs;  // free layout: a field after every run but the last
    std::vector<Answer> answers;
    int maxPoints;
    std::vector<std::pair<std::string, std::string>> right, wrong;
    int wrongPoints;
};

const std::vector<Question>& Road()
{
    static const std::vector<Question> questions = {
        {"single", kSingleKind, false, {"Столица России?"}, {{"Москва", 3, ""}, {"Казань", 0, ""}}, 3,
         {{"", "0"}}, {{"", "1"}}, 0},
        {"check", kCheckKind, false, {"Отметьте простые числа"}, {{"два", 2, ""}, {"четыре", 0, ""}, {"три", 2, ""}}, 4,
         {{"/0", "1"}, {"/2", "1"}}, {{"/0", "1"}}, 2},
        {"text-with-a-mask", kTextKind, false, {"Животное в полоску?"}, {{"Ответ:", 5, "зебр\\*"}}, 5,
         {{"/0", "зебра"}}, {{"/0", "лошадь"}}, 0},
        {"number-with-a-range", kNumberKind, false, {"Число между три и четыре?"}, {{"Число:", 4, "3,1..3,2"}}, 4,
         {{"/0", "3,15"}}, {{"/0", "3,5"}}, 0},
        {"box", kBoxKind, false, {"Кто как говорит?"}, {{"Мяу", 2, "Кот"}, {"Гав", 2, "Собака"}}, 4,
         {{"/0", "Кот"}, {"/1", "Собака"}}, {{"/0", "Собака"}, {"/1", "Кот"}}, 0},
        {"free-layout", kTextKind, true, {"Столица России — ", ", столица Франции — ", "."},
         {{"Москва", 3, "москва"}, {"Париж", 2, "париж"}}, 5, {{"/0", "москва"}, {"/1", "париж"}},
         {{"/0", "москва"}, {"/1", "лондон"}}, 3},
    };
    return questions;
}

// The runs of a question's text, answer slots as "#<answer>", tags and spaces around them left out.
std::vector<std::string> ContentOf(const TQuestion& question)
{
    std::vector<std::string> items;
    for (int i = 0; i < question.Content.Count(); ++i) {
        const TQuestContentItem& item = question.Content.Items(i);
        if (const auto* run = std::get_if<TStrItm>(&item)) {
            const std::string plain = std::regex_replace(run->Text, std::regex("<[^>]*>|\r|\n"), "");
            // The surface keeps a space before a slot as a non-breaking one.
            const QString trimmed = QString::fromStdString(plain).trimmed();
            if (!trimmed.isEmpty())
                items.push_back(trimmed.toStdString());
        } else {
            items.push_back("#" + std::to_string(std::get<TAnswLinkItm>(item).AnswerIndex));
        }
    }
    return items;
}

std::string Plain(const std::string& html)
{
    std::string text = std::regex_replace(html, std::regex("<[^>]*>|\r|\n"), "");
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

class AuthoringRoadTest : public testing::CommandServer {
protected:
    AuthoringRoadTest() : home_(folder_.Path() / "teacher")
    {
        app_ = std::make_unique<TQuillaryApp>(std::make_unique<TEditorSettings>(home_ / "config", home_ / "data"));
        app_->Start({});
        Frm().resize(900, 560);
        TDialogs::Instance().ClearRecord();
    }
    ~AuthoringRoadTest() override
    {
        app_.reset();
        TDialogs::Instance().ClearRecord();
    }

    TMainFrm& Frm() { return app_->MainFrm(); }
    QStringList Asked() { return TDialogs::Instance().AskedMessages(); }

    template <class T>
    T& NewEditor(QAction* command, TItemKind kind)
    {
        command->trigger();
        auto* editor = dynamic_cast<T*>(Frm().FindEditor(kind, -1));
        if (!editor)
            qFatal("no new editor");
        if (!QTest::qWaitForWindowExposed(editor))
            qFatal("the editor was not shown");
        return *editor;
    }

    void AddAnswer(TQuestEditFrm& editor, const Question& question, const Answer& answer, bool picture)
    {
        bool done = false;
        WhenModal<TAnswEditDlg>([&](TAnswEditDlg& dialog) {
            if (TRightAnswFram* frame = dialog.RightAnswerFrame()) {
                if (auto* box = frame->findChild<QComboBox*>("ComboBox1")) {
                    box->lineEdit()->clear();
                    Type(box->lineEdit(), answer.right);
                } else {
                    Type(Find<QLineEdit>(*frame, "Edit1"), answer.right);
                }
            }
            dialog.Surface().Focus();
            ASSERT_TRUE(WaitFor([&] { return dialog.Surface().Call("document.hasFocus()").toBool(); }));
            Type(dialog.Surface().Browser().focusProxy(), answer.text);
            ASSERT_TRUE(WaitFor([&] { return dialog.Surface().IsModified(); }));
            auto& points = *Find<QLineEdit>(dialog, "Edit1");
            points.selectAll();
            Type(&points, QString::number(answer.points));
            if (picture) {
                QTest::qWait(300);
                desktop::testing::SaveWindowPng(dialog, QString("road-answer-") + question.name);
            }
            QTest::mouseClick(Find<QPushButton>(dialog, "Button1"), Qt::LeftButton);
            done = !dialog.isVisible();
        });
        editor.AddAnswActn->trigger();
        ASSERT_TRUE(done) << question.name << ": " << Asked().join(" / ").toStdString();
    }

    void AuthorQuestion(const Question& question)
    {
        auto& editor = NewEditor<TQuestEditFrm>(Frm().NewQuestActn, TItemKind::Question);
        Find<QComboBox>(editor, "ComboBox1")->setCurrentIndex(question.kind);
        if (question.free)
            Find<QComboBox>(editor, "ComboBox5")->setCurrentIndex(1);
        for (std::size_t i = 0; i < question.runs.size(); ++i) {
            TypeInSurface(editor.Surface(), question.runs[i]);
            if (question.free && i + 1 < question.runs.size()) {
                ASSERT_TRUE(WaitFor([&] { return editor.InsertAnswEnterActn->isEnabled(); }));
                editor.InsertAnswEnterActn->trigger();
                ASSERT_TRUE(WaitFor([&] {
                    return editor.Surface().Call("document.body.innerHTML").toString().count("###ANSW!###") ==
                           static_cast<int>(i + 1);
                }));
            }
        }
        for (std::size_t i = 0; i < question.answers.size(); ++i)
            AddAnswer(editor, question, question.answers[i], i == 0);
        QTest::qWait(300);
        desktop::testing::SaveWindowPng(editor, QString("road-question-") + question.name);
        editor.SaveActn->trigger();
        ASSERT_TRUE(Asked().isEmpty()) << question.name << ": " << Asked().join(" / ").toStdString();
        ASSERT_FALSE(editor.IsModified());
        editor.close();
    }

    void AuthorSection()
    {
        auto& editor = NewEditor<TSectEditFrm>(Frm().NewSectActn, TItemKind::Section);
        Type(Find<QLineEdit>(editor, "Edit2"), "Всё подряд");
        // The base pool: every question, drawn in order.
        PickNext({0, 1, 2, 3, 4, 5});
        editor.AddQLinkActn->trigger();
        Find<QComboBox>(editor, "ComboBox1")->setCurrentIndex(0);
        // The hard level: the two that weigh most.
        auto& levels = *Find<QTreeWidget>(editor, "TreeView1");
        levels.setCurrentItem(levels.topLevelItem(3));
        PickNext({2, 5});
        editor.AddQLinkActn->trigger();
        levels.setCurrentItem(levels.topLevelItem(0));
        desktop::testing::SaveWindowPng(editor, "road-section");
        editor.SaveActn->trigger();
        ASSERT_TRUE(Asked().isEmpty()) << Asked().join(" / ").toStdString();
        editor.close();
    }

    void AuthorMessage()
    {
        auto& editor = NewEditor<TMsgEditFrm>(Frm().NewMsgActn, TItemKind::Message);
        TypeInSurface(editor.Surface(), "Вы справились с вопросами о столицах!");
        Find<QComboBox>(editor, "ComboBox1")->setCurrentIndex(1);
        PickNext({0, 5});
        QTest::mouseClick(Find<QPushButton>(editor, "Button1"), Qt::LeftButton);
        PickNext({0, 2});
        QTest::keyClick(Find<QLineEdit>(editor, "Edit2"), Qt::Key_Return);
        QTest::qWait(300);
        desktop::testing::SaveWindowPng(editor, "road-message");
        editor.SaveActn->trigger();
        ASSERT_TRUE(Asked().isEmpty()) << Asked().join(" / ").toStdString();
        editor.close();
    }

    // One run of the stored test over HTTP: the answers posted on the list page, then on to the end.
    void TakeTest(int testId, bool right)
    {
        Browser browser = NewBrowser();
        ASSERT_EQ(Location(LogIn(browser, "anna")), "home");
        browser.Get("/runtest?id=" + std::to_string(testId));
        const int before = ReportCount(userId_);
        for (int page = 0; page < 10 && ReportCount(userId_) == before; ++page) {
            const TestResponse view = browser.Get("/testview");
            ASSERT_EQ(PageKind(view), "test-page") << view.body;
            http::FieldList form;
            std::smatch code;
            if (page == 0) {
                ASSERT_TRUE(std::regex_search(view.body, code, std::regex(R"re(name="ANSW/([^/"]+)/)re"))) << view.body;
                for (std::size_t q = 0; q < Road().size(); ++q)
                    for (const auto& [field, value] : right ? Road()[q].right : Road()[q].wrong)
                        form.emplace_back("ANSW/" + code[1].str() + "/" + std::to_string(q) + field, value);
            }
            form.emplace_back("CMD/NEXT", "1");
            ASSERT_EQ(browser.Post("/testinput", form).Header("Location"), "testview");
        }
        ASSERT_TRUE(Eventually([&] { return ReportCount(userId_) == before + 1; }));
    }

    fs::path home_;
    std::unique_ptr<TQuillaryApp> app_;
};

TEST_F(AuthoringRoadTest, ATestAuthoredInTheWindowsIsSavedReadBackAndScoredAsAuthored)
{
    for (const Question& question : Road()) {
        SCOPED_TRACE(question.name);
        ASSERT_NO_FATAL_FAILURE(AuthorQuestion(question));
    }
    ASSERT_NO_FATAL_FAILURE(AuthorSection());
    ASSERT_NO_FATAL_FAILURE(AuthorMessage());
    Frm().SwitchList(TItemKind::Question);
    desktop::testing::SaveWindowPng(Frm(), "road-main");

    const fs::path saved = home_ / "Дорога.xtf";
    TDialogs::Instance().SetNextFileName(QString::fromStdString(saved.string()));
    Frm().SaveAsActn->trigger();
    ASSERT_TRUE(Asked().isEmpty()) << Asked().join(" / ").toStdString();

    // Read back through the document type, it is what the windows authored.
    const std::string content = testing::ReadZip(saved).at("content.xml");
    const fs::path file = home_ / "content.xml";
    ReplaceFileAtomically(file, content);
    TTestDoc loaded;
    ASSERT_NO_THROW(TTestParserObj().LoadFromFile(file, loaded)) << content;
    // Line ends inside the HTML come back as spaces, which HTML does not tell apart.
    const auto spaced = [](const TTestDoc& doc) {
        return QString::fromStdString(testing::DumpTestDoc(doc)).simplified().toStdString();
    };
    EXPECT_EQ(spaced(loaded), spaced(Frm().Document()));

    ASSERT_EQ(loaded.Questions.Count(), static_cast<int>(Road().size())) << content;
    int maxPoints = 0;
    int wrongPoints = 0;
    for (std::size_t q = 0; q < Road().size(); ++q) {
        const Question& authored = Road()[q];
        SCOPED_TRACE(authored.name);
        const TQuestion& question = loaded.Questions.Items(static_cast<int>(q));
        EXPECT_EQ(question.KindCode(), authored.kind);
        EXPECT_EQ(question.FreeLayout, authored.free);
        std::vector<std::string> runs;
        for (std::size_t i = 0; i < authored.runs.size(); ++i) {
            const std::string run = QString(authored.runs[i]).trimmed().toStdString();
            if (!run.empty())
                runs.push_back(run);
            if (authored.free && i + 1 < authored.runs.size())
                runs.push_back("#" + std::to_string(i));
        }
        EXPECT_EQ(ContentOf(question), runs);
        ASSERT_EQ(question.Answers.Count(), static_cast<int>(authored.answers.size()));
        for (std::size_t a = 0; a < authored.answers.size(); ++a) {
            const TAnswer& answer = question.Answers.Items(static_cast<int>(a));
            EXPECT_EQ(Plain(answer.Text), authored.answers[a].text.toStdString());
            EXPECT_EQ(answer.Rating, authored.answers[a].points);
            EXPECT_EQ(answer.Right, authored.answers[a].right.toStdString());
        }
        maxPoints += authored.maxPoints;
        wrongPoints += authored.wrongPoints;
    }
    ASSERT_EQ(loaded.Sections.Count(), 1);
    const TSection& section = loaded.Sections.Items(0);
    EXPECT_EQ(section.Name, "Всё подряд");
    EXPECT_EQ(section.BasePool.Indexes, TIntegerList({0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(section.BasePool.Shuffle);
    EXPECT_EQ(section.GoodPool.Indexes, TIntegerList({2, 5}));
    ASSERT_EQ(loaded.Messages.Count(), 1);
    const TTestMessage& message = loaded.Messages.Items(0);
    EXPECT_EQ(Plain(message.Text), "Вы справились с вопросами о столицах!");
    EXPECT_EQ(message.TargetKind, TMessageTarget::Questions);
    EXPECT_EQ(message.Targets, TIntegerList({0, 5}));
    EXPECT_EQ(message.Results, TIntegerList({0, 2}));

    // The server runs the saved test, every question on one page, and scores it as authored.
    TViewProfile list;
    list.RunMode = TViewRunMode::List;
    WriteViewProfile("list.xml", list);
    const int testId = AddStoredTest(Test("Дорога").Folder("road").RunCount(2).ViewProfile("list.xml"), content);
    StartServer();
    ASSERT_NO_FATAL_FAILURE(TakeTest(testId, true));
    ASSERT_NO_FATAL_FAILURE(TakeTest(testId, false));
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].maxRating, maxPoints);
    EXPECT_EQ(reports[0].rating, maxPoints);
    EXPECT_EQ(reports[0].questCount, static_cast<int>(Road().size()));
    EXPECT_EQ(reports[1].rating, wrongPoints);
}

}  // namespace
}  // namespace zelmora::editor

int main(int argc, char** argv)
{
    zelmora::desktop::testing::PrepareOffscreenEnvironment();
    QApplication application(argc, argv);
    zelmora::desktop::InstallRussianTranslations(application);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
