/*
 * Tests the console's main window on a small seeded database, mostly with recording dialogs in
 * place of the real ones. init() prepares the folder and its records but does not start the
 * console; each test does that itself, so it can add rows or look at the window before the start.
 * The tests then select a node of the tree, pick rows and trigger actions by name, and compare the
 * list model, the status panels, the recorded calls and the database as seed_ reads it. Message
 * boxes are answered from a queue that must be filled before the action that asks, and cleanup()
 * fails a test that leaves an answer unused.
 */
#include "console/main/Form1.h"
#include "console/main/WardenryApp.h"
#include "console/main/tests/SeededConsole.h"

#include "database/ReportRows.h"
#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/ToolBarIcons.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

namespace zelmora::console {

namespace fs = std::filesystem;
using desktop::TDialogs;
using desktop::testing::TModalAnswer;

namespace {

// The record dialogs as the window sees them: each saves what the test gave it, as the real
// dialog's OK would, and every call is written down.
class TFakeDialogs final : public IConsoleDialogs {
public:
    explicit TFakeDialogs(TDataModule2& module) : module_(module) {}

    // With an empty Absent set every dialog counts as present.
    bool Provides(TDialog dialog) const override { return Absent.count(dialog) == 0; }

    // An empty result stands for a dialog closed without saving. The call is still recorded, with
    // the flag written as 0 or 1.
    std::optional<int> LoadUser(int key, bool copy) override
    {
        Calls << QString("LoadUser %1 %2").arg(key).arg(copy);
        return std::nullopt;
    }
    // Without GroupToSave it acts like a cancelled dialog. Key -1 or a copy adds a record and
    // returns its new key; any other key updates that record and returns the same key. The data
    // really reach the database, so a later refresh of the list can be compared with what the
    // window showed right after saving.
    std::optional<int> LoadGroup(int key, bool copy) override
    {
        Calls << QString("LoadGroup %1 %2").arg(key).arg(copy);
        if (!GroupToSave)
            return std::nullopt;
        if (key == -1 || copy)
            return module_.AddGroup(*GroupToSave);
        module_.UpdateGroup(key, *GroupToSave);
        return key;
    }
    std::optional<int> LoadTest(int key, bool copy) override
    {
        Calls << QString("LoadTest %1 %2").arg(key).arg(copy);
        return std::nullopt;
    }
    // Just hands back the name and writes no profile file, so a row that appears in the list after
    // this call comes from the returned name.
    std::optional<std::string> LoadProfile(TProfileKind kind, const std::string& fileName, bool copy) override
    {
        Calls << QString("LoadProfile %1 %2 %3")
                     .arg(kind == TProfileKind::Mark ? "mark" : "view", QString::fromStdString(fileName))
                     .arg(copy);
        return ProfileToSave;
    }
    void LoadResult(int key) override { Calls << QString("LoadResult %1").arg(key); }
    void LoadFor(int key, bool isUser) override { Calls << QString("LoadFor %1 %2").arg(key).arg(isUser); }
    // Records the filter as the window prepared it and leaves it unchanged; FilterOk plays the
    // part of OK or Cancel.
    bool EditFilter(TRFilter& filter) override
    {
        Calls << QString("EditFilter byDate=%1 auto=%2").arg(filter.FilteredByDate).arg(filter.AutoDate);
        return FilterOk;
    }
    // Keeps the text apart from Calls, so that the offers can be counted by name and the wording
    // compared separately.
    TFilterOfferAnswer OfferFilter(const std::string&, const std::string& text) override
    {
        Calls << "OfferFilter";
        OfferText = text;
        return OfferAnswer;
    }
    void MakeResultsTable(bool withProgress) override { Calls << QString("MakeResultsTable %1").arg(withProgress); }
    void MakeProtocol(int key) override { Calls << QString("MakeProtocol %1").arg(key); }
    void Options() override { Calls << "Options"; }
    void Optimize() override { Calls << "Optimize"; }
    void Documents() override { Calls << "Documents"; }
    void About() override { Calls << "About"; }
    void ShowSearch(QAbstractItemView&) override { Calls << "ShowSearch"; }
    // Counted and not written to Calls: the window hides the search as sections change, and those
    // entries would get in the way of tests that compare the whole list of calls.
    void HideSearch() override { ++SearchHides; }

    std::set<TDialog> Absent;
    QStringList Calls;
    // Empty means that the group dialog is cancelled; otherwise this is the record it saves, and
    // it stays in force for later calls until it is changed.
    std::optional<TGroopInfo> GroupToSave;
    std::optional<std::string> ProfileToSave;
    TFilterOfferAnswer OfferAnswer;
    bool FilterOk = false;
    std::string OfferText;
    int SearchHides = 0;

private:
    TDataModule2& module_;
};

LocalDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return {year, month, day, hour, minute, second};
}

}  // namespace

// The console started whole, offscreen, on a program folder whose database the server made.
class Form1Test : public QObject, private TSeededConsole {
    Q_OBJECT

private:
    // Does not own the dialogs, which the application takes over in Start(). It is null when the
    // program runs with its own dialogs.
    TFakeDialogs* fake_ = nullptr;
    int ivanov_ = 0, petrova_ = 0, algebra_ = 0;

    QTreeWidget& Tree() { return *Frm().findChild<QTreeWidget*>("TreeView1"); }
    QString Status(const char* panel) { return Frm().findChild<QLabel*>(panel)->text(); }
    int Rows() { return Frm().ListModel().rowCount(); }
    // Reads the texts from the model row by row, in the order the list shows them, so it checks
    // sorting as well as content.
    QStringList Column(int column)
    {
        QStringList texts;
        for (int row = 0; row < Rows(); ++row)
            texts << Frm().ListModel().index(row, column).data().toString();
        return texts;
    }
    QString Current() { return List().currentIndex().siblingAtColumn(0).data().toString(); }
    // Clears the old selection, then adds the rows one at a time. The Select flag without Clear
    // keeps the earlier rows selected, and the last row given becomes the current one.
    void SelectRows(std::initializer_list<int> rows)
    {
        List().selectionModel()->clearSelection();
        for (int row : rows)
            List().selectionModel()->setCurrentIndex(Frm().ListModel().index(row, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Clicks the middle of the section, away from the edges where a press would start resizing the
    // column. The viewport position already takes horizontal scrolling into account.
    void ClickHeader(int column)
    {
        QHeaderView& header = *List().header();
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                          QPoint(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, 5));
    }

    // Sets just the start time, the user and the test; the other fields keep their defaults.
    int Result(int user, int test, LocalDateTime at)
    {
        TResultInfo info;
        info.BEGDATE = FromLocal(at);
        info.USERID = user;
        info.TESTID = test;
        return InsertReportRow(seed_->Connection(), info);
    }
    // A single transaction spares a commit for each of about a thousand rows. The remainders keep
    // every date valid: i = 30 gives day 1 + 2 = 3 and hour 6, and the day stays within 1 to 28.
    void ManyResults(int count)
    {
        db::Transaction transaction(seed_->Connection());
        for (int i = 0; i < count; ++i)
            Result(ivanov_, algebra_, At(2007, 1, 1 + i % 28, i % 24, 0, 0));
        transaction.Commit();
    }

    // The program with the fake dialogs, or with its own when `fake` is false.
    void Start(bool fake = true)
    {
        std::unique_ptr<TFakeDialogs> dialogs;
        if (fake)
            dialogs = std::make_unique<TFakeDialogs>(*seed_);
        // The pointer is taken before the move, since the local unique_ptr is empty after it.
        fake_ = dialogs.get();
        StartConsole(std::move(dialogs));
    }

private slots:
    void init()
    {
        MakeFolder();

        // The groups come first because the people below are placed in them by name.
        seed_->AddGroup({"9А", "Математический класс", true});
        seed_->AddGroup({"10Б", "", false});
        ivanov_ = AddPerson(*seed_, "ivanov", "Иванов", "Иван", "9А");
        petrova_ = AddPerson(*seed_, "petrova", "Петрова", "Анна", "10Б");
        // The capital letter is deliberate data for sorting: compared byte by byte "Sidorov" would
        // come before "alexeev", while the list is expected to put it last.
        const int sidorov = AddPerson(*seed_, "Sidorov", "Сидоров", "Семён", "9А");
        AddPerson(*seed_, "alexeev", "Алексеев", "Алексей", "10Б");
        auto test = [&](const char* name, const char* viewProfile) {
            TTestInfo info;
            info.TestName = name;
            info.TestFile = "test";
            info.ViewProf = viewProfile;
            return seed_->AddTest(info);
        };
        algebra_ = test("Алгебра", "");
        // This test uses "Обычный.xml", which is what later keeps that profile from being deleted.
        // Its lower-case name again checks sorting that ignores case.
        const int physics = test("физика", "Обычный.xml");
        // Appointed to everybody, so the section shows "Всем" for this test and "Нет" for the
        // other, which has no appointment.
        seed_->SaveAppointments(algebra_, {{TAppointKind::Everybody, "", 0, true}});
        // Text order of the dates differs from their order in time; one is at midnight.
        Result(ivanov_, algebra_, At(2007, 2, 10, 8, 0, 0));
        Result(petrova_, algebra_, At(2007, 3, 1));
        Result(sidorov, physics, At(2008, 1, 2, 9, 0, 0));
        Result(ivanov_, physics, At(2006, 12, 31, 23, 59, 59));
        TProfileFolders& profiles = seed_->ProfileFolders();
        // Added out of alphabetical order, so a sorted list cannot come from the order of
        // creation.
        for (const char* name : {"Яркий.xml", "Обычный.xml", "Альфа.xml"})
            profiles.AddViewProfile(name, TViewProfile());
        profiles.AddMarkProfile("Пятибалльная.xml", TMarkProfile());
    }

    void cleanup()
    {
        // The console is ended before the queue is checked, so questions asked while it closes can
        // still take their answers. resultsWarningOffersTheFilter also calls this by hand between
        // its cases.
        EndConsole();
        QVERIFY(!TDialogs::Instance().HasPendingAnswers());
    }

    void databaseOpensWhenTheWindowIsFirstShown()
    {
        // Builds the application by hand, because Start() would also show the window, and the test
        // has to see the state in between: no connection yet, and asking for one throws.
        auto settings = std::make_unique<TAppSettins>(folder_->Path() / "ini", folder_->Path() / "displ");
        app_ = std::make_unique<TWardenryApp>(std::move(settings), std::make_unique<TFakeDialogs>(*seed_));
        QVERIFY(!Frm().Connected());
        QVERIFY_THROWS_EXCEPTION(Error, app_->DataModule().Connection());
        app_->Start();
        QVERIFY(QTest::qWaitForWindowExposed(&Frm()));
        QVERIFY(Frm().Connected());
        QCOMPARE(Frm().windowTitle(), QString("Wardenry"));
        QCOMPARE(Tree().currentItem()->text(0), QString("Администрирование"));
        // For a folder node the list holds its child nodes. Row 1 is therefore "Тестирование", the
        // node that the double click below must open.
        QCOMPARE(Column(0), QStringList({"Пользователи и группы", "Тестирование", "Профили оценок", "Профили отображения"}));
        QCOMPARE(Status("StatusPanel0"), QString("Всего элементов 4"));
        desktop::testing::SaveWindowPng(Frm(), "wardenry-main-folder");

        // A folder's row opens the node at its position.
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, {},
                           List().visualRect(Frm().ListModel().index(1, 0)).center());
        QCOMPARE(Tree().currentItem()->text(0), QString("Тестирование"));
        QCOMPARE(Column(0), QStringList({"Тесты", "Результаты"}));
    }

    void missingDatabaseLeavesTheSectionsEmpty()
    {
        auto settings = std::make_unique<TAppSettins>(folder_->Path() / "ini", folder_->Path() / "displ");
        // The path is copied out because the settings are moved into the application further down.
        // seed_ is dropped before the files are removed, so that its connection does not keep them
        // open.
        const fs::path database = settings->DatabaseFile;
        seed_.reset();
        db::Database::RemoveFiles(database);
        // Queued before Start(), which is where the failed opening raises its message. The
        // application gets no fake dialogs, since those need the data module that was just
        // dropped.
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        app_ = std::make_unique<TWardenryApp>(std::move(settings), nullptr);
        app_->Start();
        QVERIFY(QTest::qWaitForWindowExposed(&Frm()));
        QVERIFY(!Frm().Connected());
        // The message names the file and says it is missing, not that rights may be lacking.
        const QString asked = TDialogs::Instance().AskedMessages().join("\n");
        QVERIFY2(asked.contains(QString::fromStdString("Не удается открыть базу данных \"" + database.string() + "\".")) &&
                     asked.contains("Файл не найден") && !asked.contains("недостаточно прав"),
                 qPrintable(asked));
        // Selecting a section without a database leaves the window in the folder state with no
        // rows, while the commands that need no data stay enabled.
        Frm().SelectNode("Пользователи");
        QCOMPARE(Rows(), 0);
        QVERIFY(Frm().SectionType() == TSectionType::Folder);
        QVERIFY(Action("AboutActn").isEnabled());
        QVERIFY(Action("ExitActn").isEnabled());
    }

    void eachSectionShowsItsRows()
    {
        Start();
        // Each case names a second column to compare beside the captions. In the results the
        // caption is the test's name and column 3 the group, so the two "Алгебра" rows are told
        // apart: Ivanov's in 9А comes before Petrova's in 10Б.
        struct Case {
            const char* node;
            const char* png;
            TSectionType type;
            QStringList captions;  // in the default order: the first column ascending
            int column;
            QStringList texts;
        } const cases[] = {
            {"Пользователи", "users", TSectionType::Users, {"alexeev", "ivanov", "petrova", "Sidorov"}, 1,
             {"Алексеев Алексей", "Иванов Иван", "Петрова Анна", "Сидоров Семён"}},
            {"Группы", "groups", TSectionType::Groups, {"10Б", "9А", "по умолчанию"}, 1, {"Нет", "Да", "Да"}},
            {"Тесты", "tests", TSectionType::Tests, {"Алгебра", "физика"}, 1, {"Всем", "Нет"}},
            {"Результаты", "results", TSectionType::Results, {"Алгебра", "Алгебра", "физика", "физика"}, 3,
             {"9А", "10Б", "9А", "9А"}},
            {"Профили оценок", "markprofiles", TSectionType::MarkProfiles, {"Пятибалльная.xml"}, 0,
             {"Пятибалльная.xml"}},
            {"Профили отображения", "viewprofiles", TSectionType::ViewProfiles,
             {"Альфа.xml", "Обычный.xml", "Яркий.xml"}, 0, {"Альфа.xml", "Обычный.xml", "Яркий.xml"}},
        };
        for (const Case& c : cases) {
            Frm().SelectNode(c.node);
            QVERIFY(Frm().SectionType() == c.type);
            QCOMPARE(Column(0), c.captions);
            QCOMPARE(Column(c.column), c.texts);
            QCOMPARE(Status("StatusPanel0"), QString("Всего элементов %1").arg(c.captions.size()));
            // Showing a section makes its first row current.
            QCOMPARE(Current(), c.captions.front());
            // The tool bar lays out its shown commands on its next turn of the event loop.
            QCoreApplication::processEvents();
            desktop::testing::SaveWindowPng(Frm(), QString("wardenry-main-%1").arg(c.png));
        }
        // At least one hiding for each of the six sections shown; further calls do no harm.
        QVERIFY(fake_->SearchHides >= 6);
        QCOMPARE(Action("FilterActn").text(), QString("Фильтр"));
    }

    // A header click sorts by the column, a second one reverses; dates sort in time, text ignores case.
    void headerClicksSortEachColumnType()
    {
        Start();
        // The cases share one window and build on each other. The first click on the date column
        // sorts it ascending, and the same click in the second case reverses it. Logins start out
        // ascending, so a single click turns them round, and three clicks on the group column go
        // ascending, descending, ascending. As text "01.03.2007" would come first among the dates;
        // in time it is third.
        struct Case {
            const char* node;
            std::vector<int> clicks;
            int column;
            QStringList texts;
            Qt::SortOrder indicator;
        } const cases[] = {
            {"Результаты", {1}, 1, {"31.12.2006 23:59:59", "10.02.2007 08:00:00", "01.03.2007", "02.01.2008 09:00:00"},
             Qt::AscendingOrder},
            {"Результаты", {1}, 1, {"02.01.2008 09:00:00", "01.03.2007", "10.02.2007 08:00:00", "31.12.2006 23:59:59"},
             Qt::DescendingOrder},
            {"Пользователи", {0}, 0, {"Sidorov", "petrova", "ivanov", "alexeev"}, Qt::DescendingOrder},
            {"Пользователи", {2, 2, 2}, 2, {"10Б", "10Б", "9А", "9А"}, Qt::AscendingOrder},
            {"Тесты", {1}, 1, {"Всем", "Нет"}, Qt::AscendingOrder},
        };
        for (const Case& c : cases) {
            Frm().SelectNode(c.node);
            for (int column : c.clicks)
                ClickHeader(column);
            QCOMPARE(Column(c.column), c.texts);
            QCOMPARE(List().header()->sortIndicatorSection(), c.column);
            QCOMPARE(List().header()->sortIndicatorOrder(), c.indicator);
            // Each column has its own sort command, numbered like the column, and the one in force
            // is checked along with the header's arrow.
            QVERIFY(Action(QString("SortFld%1Actn").arg(c.column).toLatin1()).isChecked());
        }
        // The order is the settings': a new showing keeps it.
        Frm().SelectNode("Пользователи");
        QCOMPARE(Column(2), QStringList({"10Б", "10Б", "9А", "9А"}));
        // The sort commands take their captions from the columns of the section shown, and one
        // without a column here is hidden.
        QCOMPARE(Action("SortFld2Actn").text(), QString("Группа"));
        QVERIFY(!Action("SortFld3Actn").isVisible());
    }

    void deleteWalksTheSelection()
    {
        Start();
        Frm().SelectNode("Пользователи");
        // Rows 1 and 2 are ivanov and petrova. One Yes covers the whole selection, and the row
        // that moves up into the freed place becomes current.
        SelectRows({1, 2});
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        Action("DeleteActn").trigger();
        QCOMPARE(Column(0), QStringList({"alexeev", "Sidorov"}));
        QCOMPARE(Current(), QString("Sidorov"));
        const std::vector<TUserRow> left = seed_->FillUsers(false);
        QCOMPARE(left.size(), std::size_t(2));

        // The last row gone, the new last row is selected; No deletes nothing.
        SelectRows({1});
        TDialogs::Instance().SetNextAnswer(QMessageBox::No);
        Action("DeleteActn").trigger();
        QCOMPARE(Rows(), 2);
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        Action("DeleteActn").trigger();
        QCOMPARE(Column(0), QStringList({"alexeev"}));
        QCOMPARE(Current(), QString("alexeev"));
        QCOMPARE(List().selectionModel()->selectedRows().size(), 1);

        // Results go with the row, groups at once.
        Frm().SelectNode("Результаты");
        // The results outlive their users: three of the four people were deleted above, yet all
        // four results are still listed, and removing two leaves two in the list and in the
        // database.
        SelectRows({0, 3});
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        Action("DeleteActn").trigger();
        QCOMPARE(Rows(), 2);
        QCOMPARE(GetResultCount(*seed_), 2LL);
    }

    void deleteStopsAtAProfileATestUses()
    {
        Start();
        Frm().SelectNode("Профили отображения");
        // All three profiles are selected. "Альфа.xml" goes, "Обычный.xml" is refused because a
        // test uses it, and the walk ends there, so the unused "Яркий.xml" stays. The two answers
        // are taken in turn: Yes to the question, Ok to the refusal.
        SelectRows({0, 1, 2});
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        Action("DeleteActn").trigger();
        QCOMPARE(Column(0), QStringList({"Обычный.xml", "Яркий.xml"}));
        QVERIFY(TDialogs::Instance().AskedMessages().last().contains("Профиль Обычный.xml не может быть удален"));
        QVERIFY(!fs::exists(folder_->Path() / "data/ViewProfiles/Альфа.xml"));
        QVERIFY(fs::exists(folder_->Path() / "data/ViewProfiles/Яркий.xml"));
    }

    // Above a thousand results, with no filter on, the window offers one before it lists them.
    void resultsWarningOffersTheFilter()
    {
        // Exactly 1000 results bring no offer; 1001 do. Accepting sets a filter that none of these
        // results from 2006 to 2008 pass, so 0 rows are listed and the second showing does not ask
        // again. Declining lists everything and asks again next time, unless the message was
        // switched off as well.
        struct Case {
            int results;
            bool yes, dontShow;
            int offers;        // after two showings of the section
            int listed;        // rows of the first showing
            bool messageKept;  // FlterMsg afterwards
        } const cases[] = {
            {1000, true, false, 0, 1000, true},
            {1001, true, false, 1, 0, true},
            {1001, false, false, 2, 1001, true},
            {1001, false, true, 1, 1001, false},
        };
        for (const Case& c : cases) {
            // Every case needs a fresh folder and settings, so the fixture is torn down and
            // rebuilt inside the test. init() has already stored four results, hence the
            // subtraction.
            cleanup();
            init();
            ManyResults(c.results - 4);
            Start();
            fake_->OfferAnswer = {c.yes, c.dontShow};
            fake_->FilterOk = true;
            Frm().SelectNode("Результаты");
            QCOMPARE(Rows(), c.listed);
            Frm().SelectNode("Тесты");
            Frm().SelectNode("Результаты");
            QCOMPARE(fake_->Calls.count("OfferFilter"), c.offers);
            QCOMPARE(app_->Settings().ShowFilterMessage, c.messageKept);
            // The filter dialog is expected just when an offer was made and accepted. The first
            // case would accept but gets no offer, so it must not open one.
            QCOMPARE(fake_->Calls.contains("EditFilter byDate=1 auto=3"), c.yes && c.offers > 0);
            if (c.offers > 0)
                QCOMPARE(fake_->OfferText, std::string(kFilterOfferText));
            QCOMPARE(Status("StatusPanel1"), QString(c.yes && c.offers ? "Фильтр включен" : "Фильтр выключен"));
        }
    }

    // A saved record shows as the list fill shows it, and stays selected.
    void savedRecordsShowAsTheFillShowsThem()
    {
        Start();
        Frm().SelectNode("Группы");
        // Row 0 is "10Б", whose second column was "Нет"; after the edit all three rows read "Да".
        SelectRows({0});
        fake_->GroupToSave = TGroopInfo{"10Б", "Гуманитарный", true};
        Action("EditActn").trigger();
        QCOMPARE(Column(1), QStringList({"Да", "Да", "Да"}));
        QCOMPARE(Column(2).front(), QString("Гуманитарный"));

        fake_->GroupToSave = TGroopInfo{"11В", "", false};
        Action("AddActn").trigger();
        // Sorted as text, "11В" falls between "10Б" and "9А", so the new row is at index 1. Its
        // texts are kept and compared again after a refresh, which reads the list anew from the
        // database.
        QCOMPARE(Column(0), QStringList({"10Б", "11В", "9А", "по умолчанию"}));
        QCOMPARE(Current(), QString("11В"));
        const QStringList added = {Column(0)[1], Column(1)[1], Column(2)[1]};
        Action("RefreshActn").trigger();
        QCOMPARE(QStringList({Column(0)[1], Column(1)[1], Column(2)[1]}), added);
        QCOMPARE(Current(), QString("11В"));

        // From here on the group dialog acts as cancelled, so the copy command must leave the four
        // rows as they are.
        fake_->GroupToSave.reset();
        Action("CopyActn").trigger();
        QCOMPARE(Rows(), 4);

        Frm().SelectNode("Профили оценок");
        fake_->ProfileToSave = "Зачёт.xml";
        Action("AddActn").trigger();
        QCOMPARE(Column(0), QStringList({"Зачёт.xml", "Пятибалльная.xml"}));
        QCOMPARE(Current(), QString("Зачёт.xml"));

        Frm().SelectNode("Результаты");
        SelectRows({2});
        // Return on a result opens it for viewing. Just the last call is compared, because the
        // earlier commands of this test are in the record too.
        QTest::keyClick(&List(), Qt::Key_Return);
        QVERIFY(!Action("AddActn").isEnabled());
        QCOMPARE(fake_->Calls.mid(fake_->Calls.size() - 1),
                 QStringList({QString("LoadResult %1").arg(Frm().ListModel().Row(2).Key)}));
    }

    // The states follow the list through its signals, and working them out runs no events, so no
    // command can start inside another.
    void actionStatesFollowSignalsWithoutRunningEvents()
    {
        Start();
        Frm().SelectNode("Пользователи");
        List().selectionModel()->clearSelection();
        QVERIFY(!Action("EditActn").isEnabled());
        bool ran = false;
        // The queued call can run only when events are processed, so it works as a probe: if it is
        // still waiting after the selection change and UpdateActions(), neither ran the event
        // loop. The final wait shows that the probe does fire once events run.
        QMetaObject::invokeMethod(this, [&ran] { ran = true; }, Qt::QueuedConnection);
        SelectRows({1});
        QVERIFY(Action("EditActn").isEnabled());
        QVERIFY(Action("SetTestActn").isVisible());
        QVERIFY(Action("SetTestActn").isEnabled());
        Frm().UpdateActions();
        QVERIFY(!ran);
        QTRY_VERIFY(ran);
    }

    // The program has every dialog its commands open: with a row to act on, each command is on.
    void theProgramsOwnDialogsTurnEveryCommandOn()
    {
        // Starts without the fakes, so each enabled command here depends on a dialog that the
        // program itself provides.
        Start(false);
        Frm().SelectNode("Результаты");
        SelectRows({0});
        for (const char* name : {"PrintResultsActn", "PrintReportsActn", "FilterActn"})
            QVERIFY2(Action(name).isEnabled(), name);
        Frm().SelectNode("Пользователи");
        SelectRows({0});
        for (const char* name : {"AddActn", "CopyActn", "EditActn", "SetTestActn", "DocSpravActn", "DeleteActn",
                                 "AboutActn", "RefreshActn", "OptionsActn", "OptimizeActn", "FindActn"})
            QVERIFY2(Action(name).isEnabled(), name);
    }

    // A group added through the program's own group dialog is stored and shown as the list shows it.
    void theProgramsOwnGroupDialogAddsAGroup()
    {
        Start(false);
        Frm().SelectNode("Группы");
        // Prepared before the command is triggered: the modal dialog holds up trigger() until it
        // is closed, so its fields have to be filled in from this callback.
        TModalAnswer answer("EditGroopDlg", [](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("NameEdt")->setText("11В");
            dialog.findChild<QCheckBox*>("CheckBox1")->setChecked(true);
            dialog.findChild<QPushButton*>("OKBtn")->click();
        });
        Action("AddActn").trigger();
        QVERIFY(answer.Answered());
        QCOMPARE(Current(), QString("11В"));
        QVERIFY(Column(0).contains("11В"));
        // Read through seed_ and not from the window, which proves that the group reached the
        // database and not just the list.
        const auto groups = seed_->FillGroups();
        QVERIFY(std::any_of(groups.begin(), groups.end(), [](const auto& row) { return row.GrName == "11В"; }));
    }

    // The program's own options dialog writes the program's settings object, the one saved at exit.
    void theProgramsOwnOptionsDialogChangesTheSettings()
    {
        Start(false);
        TModalAnswer answer("OptionsDlg", [](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("Edit1")->setText("Итоги четверти");
            dialog.findChild<QPushButton*>("OKBtn")->click();
        });
        Action("OptionsActn").trigger();
        QVERIFY(answer.Answered());
        // Checked on the application's settings object, so a change that stayed inside the dialog
        // would fail here.
        QCOMPARE(app_->Settings().ResultsTable.Title, std::string("Итоги четверти"));
    }

    void commandsReachTheirDialogs()
    {
        Start();
        QUrl opened;
        // Catches the address in a local variable, so no browser is started.
        Frm().SetUrlOpener([&opened](const QUrl& url) { opened = url; });
        Frm().SelectNode("Группы");
        SelectRows({1});
        // The key is taken while the groups are still shown; after the change of section the same
        // row number stands for another record.
        const int group = Frm().ListModel().Row(1).Key;
        Action("SetTestActn").trigger();
        Frm().SelectNode("Результаты");
        SelectRows({0});
        Action("PrintReportsActn").trigger();
        Action("PrintResultsActn").trigger();
        // No must stop the command before its dialog, and Yes must let it through, which is why
        // "Optimize" appears once in the expected calls although the command is triggered twice.
        TDialogs::Instance().SetNextAnswer(QMessageBox::No);
        Action("OptimizeActn").trigger();
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        Action("OptimizeActn").trigger();
        Action("FindActn").trigger();
        QCOMPARE(fake_->Calls, QStringList({QString("LoadFor %1 0").arg(group),
                                            QString("MakeProtocol %1").arg(Frm().ListModel().Row(0).Key),
                                            "MakeResultsTable 0", "Optimize", "ShowSearch"}));
        QVERIFY(TDialogs::Instance().AskedMessages().contains(
            "Подтверждение: Эта операция требует остановки сервера\r\nНачать оптимизацию?"));
        Action("AppUrlActn").trigger();
        QCOMPARE(opened.scheme(), QString("https"));
    }

    // The help pages come from the built program folder; until they are copied in, the command says
    // which file it misses and opens nothing.
    void helpContentsOpensTheProgramsHelpPage()
    {
        Start();
        QList<QUrl> opened;
        Frm().SetUrlOpener([&opened](const QUrl& url) { opened << url; });
        const fs::path page = folder_->Path() / "help" / "wardenry" / "index.html";
        // A reference to the live record of messages, so it grows as the test runs. The size taken
        // here is the base for the counts below, whatever was asked before.
        const QStringList& asked = TDialogs::Instance().AskedMessages();
        const qsizetype before = asked.size();

        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        Action("HelpActn").trigger();
        QVERIFY(opened.isEmpty());
        QCOMPARE(asked.size(), before + 1);
        QVERIFY2(asked.last().contains(QString::fromStdString(page.string())), qPrintable(asked.last()));

        // With the page in place the command must open it as a local file. No answer is queued for
        // this second try, and the unchanged message count shows that nothing was asked.
        fs::copy(fs::path(ZELMORA_PROGRAM_DIR) / "help", folder_->Path() / "help", fs::copy_options::recursive);
        Action("HelpActn").trigger();
        QCOMPARE(opened, QList<QUrl>({QUrl::fromLocalFile(QString::fromStdString(page.string()))}));
        QCOMPARE(asked.size(), before + 1);
    }

    // Each command of the tool bar shows the theme icon of its meaning, which the programs carry.
    void theToolBarShowsTheIconOfEachCommand()
    {
        Start();
        const auto& bar = *Frm().findChild<QToolBar*>("MainTool");
        desktop::testing::SaveWindowPng(Frm(), "WardenryToolBar");
        // Returns a text for each command whose icon differs from the table or that the table does
        // not name. The filter is left out of the table on purpose, so it is the one entry
        // expected in the result.
        const QStringList wrong = desktop::testing::ToolBarIconMismatches(
            bar, {{"RefreshActn", "view-refresh"},
                  {"FindActn", "edit-find"},
                  {"AddActn", "list-add"},
                  {"CopyActn", "edit-copy"},
                  {"EditActn", "accessories-text-editor"},
                  {"DeleteActn", "edit-delete"},
                  {"SetTestActn", "x-office-calendar"},
                  {"PrintResultsActn", "x-office-spreadsheet"},
                  {"PrintReportsActn", "x-office-document"}});
        // The filter's picture shows whether a filter is in force: it is the program's own.
        QCOMPARE(wrong, QStringList({"FilterActn: not expected on the bar"}));
    }
};

}  // namespace zelmora::console

// As the test class is defined in this source file, the moc output has to be included below it.
ZELMORA_QT_TEST_MAIN(zelmora::console::Form1Test)
#include "Form1Test.moc"
