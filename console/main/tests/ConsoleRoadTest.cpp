#include "console/main/Form1.h"
#include "console/main/WardenryApp.h"
#include "console/settings/AppSettings.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"
#include "model/archive/ArchiveWriter.h"
#include "server/tests/CommandServer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>

namespace zelmora::console {

namespace fs = std::filesystem;
using desktop::TDialogs;
using desktop::testing::Find;
using desktop::testing::SaveWindowPng;
using desktop::testing::Type;
using desktop::testing::WhenShown;

namespace {

// The server as relaybrook runs it, over HTTP on loopback, on a program folder whose database the
// server's creator made; the console works on the same folder.
class TRunningServer : public zelmora::testing::CommandServer {
public:
    TRunningServer()
    {
        Data();
        StartServer();
    }
    void TestBody() override {}

    using CommandServer::FinishRun;
    using CommandServer::NewBrowser;
    using CommandServer::Programs;
    using CommandServer::Sql;

    QStringList Rows(const std::string& query)
    {
        QStringList rows;
        for (const std::string& row : zelmora::testing::Rows(Sql(), query))
            rows << QString::fromStdString(row);
        return rows;
    }

    // The capitals test packed as incoming/<name>.xtf, as an author hands it over.
    fs::path TestFile(const std::string& name)
    {
        const fs::path work = folder_.Folder()
                                  .Write("incoming/" + name + "/Content.xml",
                                         zelmora::testing::ReadFixture("server/capitals.xml"))
                                  .parent_path();
        const fs::path archive = folder_.Path() / "incoming" / (name + ".xtf");
        PackFolder(work, archive);
        return archive;
    }
};

// Answers the modal dialog of that object name once it is up, with `user`, which presses its OK or
// Cancel; a dialog left open is rejected so that the road cannot hang. The dialog may not exist yet
// when the answer is set up: the console makes each on first use.
class TAnswer {
public:
    TAnswer(const char* name, std::function<void(QDialog&)> user)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, name, user = std::move(user)] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || dialog->objectName() != name)
                return;
            timer_.stop();
            answered_ = true;
            user(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        timer_.start(5);
    }

    bool Answered() const { return answered_; }

private:
    QTimer timer_;
    bool answered_ = false;
};

void Press(QWidget& window, const char* button) { QTest::mouseClick(Find<QAbstractButton>(window, button), Qt::LeftButton); }

void PressOk(QDialog& dialog) { Find<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Ok)->click(); }

void Retype(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    Type(edit, text);
}

QStringList Captions(QTreeWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts << list.topLevelItem(i)->text(0);
    return texts;
}

void SelectOnly(QTreeWidget& list, const QString& caption)
{
    list.clearSelection();
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        if (list.topLevelItem(i)->text(0) == caption) {
            list.setCurrentItem(list.topLevelItem(i));
            list.topLevelItem(i)->setSelected(true);
        }
    }
}

std::set<std::string> FilesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

zelmora::testing::TestResponse Login(zelmora::testing::Browser& browser, const std::string& login,
                                     const std::string& password)
{
    return browser.Post("/autch", {{"user", login}, {"password", password}});
}

}  // namespace

// The administrator's whole road through the console's windows while the server runs on the same
// program folder: what the dialogs write, the database, the profile folders and the server's pages
// show, no more and no less.
class ConsoleRoadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TRunningServer> server_;
    std::unique_ptr<TWardenryApp> app_;

    TForm1& Frm() { return app_->MainForm(); }
    QTreeView& List() { return *Find<QTreeView>(Frm(), "ListView1"); }
    QAction& Action(const char* name) { return *Find<QAction>(Frm(), name); }

    QStringList Column(int column)
    {
        QStringList texts;
        for (int row = 0; row < Frm().ListModel().rowCount(); ++row)
            texts << Frm().ListModel().index(row, column).data().toString();
        return texts;
    }

    // Opens a section as the administrator does, with a click on its node of the tree.
    void Open(const QString& node)
    {
        auto* tree = Find<QTreeWidget>(Frm(), "TreeView1");
        const QList<QTreeWidgetItem*> found = tree->findItems(node, Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY2(!found.isEmpty(), qPrintable(node));
        tree->scrollToItem(found.front());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.front()).center());
        QCOMPARE(tree->currentItem()->text(0), node);
    }

    void ClickRow(const QString& caption)
    {
        const int row = Column(0).indexOf(caption);
        QVERIFY2(row >= 0, qPrintable(caption));
        const QModelIndex index = Frm().ListModel().index(row, 0);
        List().scrollTo(index);
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, List().visualRect(index).center());
        QCOMPARE(List().currentIndex().siblingAtColumn(0).data().toString(), caption);
    }

    // A command that opens a dialog, answered by `user`.
    void Run(const char* action, const char* dialog, std::function<void(QDialog&)> user)
    {
        TAnswer answer(dialog, std::move(user));
        Action(action).trigger();
        QVERIFY2(answer.Answered(), dialog);
    }

    void DeleteRow(const QString& caption)
    {
        ClickRow(caption);
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        Action("DeleteActn").trigger();
        QVERIFY2(!Column(0).contains(caption), qPrintable(caption));
    }

    // Each column of a fixed width shows every text of its rows whole; the stretched column takes what
    // the others leave.
    void ExpectReadableColumns()
    {
        const QHeaderView& header = *List().header();
        for (int column = 0; column < header.count(); ++column) {
            if (header.sectionResizeMode(column) == QHeaderView::Stretch)
                continue;
            const int needed = static_cast<QAbstractItemView&>(List()).sizeHintForColumn(column);
            QVERIFY2(header.sectionSize(column) >= needed,
                     qPrintable(Frm().ListModel().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()));
        }
    }

    void Picture(const QString& name)
    {
        ExpectReadableColumns();
        // The tool bar lays out its shown commands on the next turn of the event loop.
        QCoreApplication::processEvents();
        SaveWindowPng(Frm(), name);
    }

    void AddGroup(const QString& name, const QString& notes, bool picture)
    {
        Run("AddActn", "EditGroopDlg", [&](QDialog& dialog) {
            Type(Find<QLineEdit>(dialog, "NameEdt"), name);
            Type(Find<QLineEdit>(dialog, "NotesEdt"), notes);
            if (picture)
                SaveWindowPng(dialog, "road-group");
            Press(dialog, "OKBtn");
        });
    }

    void AddUser(const QString& last, const QString& first, const QString& login, const QString& group, bool picture)
    {
        Run("AddActn", "EditUserDlg", [&](QDialog& dialog) {
            Type(Find<QLineEdit>(dialog, "Edit1"), last);
            Type(Find<QLineEdit>(dialog, "Edit2"), first);
            Type(Find<QLineEdit>(dialog, "Edit5"), login);
            Find<QComboBox>(dialog, "ComboBox3")->setCurrentText(group);
            auto& password = *Find<QDialog>(dialog, "SetPasswordDlg");
            WhenShown(password, [&] {
                Type(Find<QLineEdit>(password, "PasswoedEd"), "пароль");
                Type(Find<QLineEdit>(password, "PasswordAgainEd"), "пароль");
                if (picture)
                    SaveWindowPng(password, "road-password");
                Press(password, "OKBtn");
            });
            Press(dialog, "Button1");
            QCOMPARE(Find<QLabel>(dialog, "PasswordLbl")->text(), QString("Пароль будет изменен"));
            if (picture)
                SaveWindowPng(dialog, "road-user");
            Press(dialog, "OKBtn");
        });
    }

    void AddMarkProfile(const QString& name, bool picture)
    {
        Run("AddActn", "EditMarkDlg", [&](QDialog& dialog) {
            Retype(Find<QLineEdit>(dialog, "Edit2"), name);
            Retype(Find<QLineEdit>(dialog, "Edit1"), "неуд");
            for (const auto& [percent, mark] : {std::pair{85, "5"}, std::pair{70, "4"}, std::pair{50, "3"}}) {
                auto& setMark = *Find<QDialog>(dialog, "SetMarkDlg");
                WhenShown(setMark, [&] {
                    Retype(Find<QLineEdit>(setMark, "Edit1"), QString::number(percent));
                    Retype(Find<QLineEdit>(setMark, "Edit2"), mark);
                    if (picture && percent == 50)
                        SaveWindowPng(setMark, "road-set-mark");
                    PressOk(setMark);
                });
                Press(dialog, "Button1");
            }
            QCOMPARE(Find<QTreeWidget>(dialog, "ListView1")->topLevelItemCount(), 3);
            if (picture)
                SaveWindowPng(dialog, "road-mark-profile");
            PressOk(dialog);
        });
    }

    void AddViewProfile(const QString& name, bool picture)
    {
        Run("AddActn", "EditViewProfDlg", [&](QDialog& dialog) {
            Retype(Find<QLineEdit>(dialog, "Edit1"), name);
            Find<QComboBox>(dialog, "TntComboBox1")->setCurrentIndex(1);
            if (picture) {
                SaveWindowPng(dialog, "road-view-profile");
                Find<QTabWidget>(dialog, "PageControl1")->setCurrentIndex(1);
                SaveWindowPng(dialog, "road-view-profile-options");
            }
            Press(dialog, "Button2");
        });
    }

    // A test imported from its file in the test dialog, with its profiles and participants.
    void AddTest(const QString& name, const fs::path& file, const QString& participants, bool picture)
    {
        Run("AddActn", "EditTestDlg", [&](QDialog& dialog) {
            TAnswer chooseFile("SetTestFileDlg", [&](QDialog& files) {
                TDialogs::Instance().SetNextFileName(QString::fromStdString(file.string()));
                Press(files, "Button1");
                auto* list = Find<QTreeWidget>(files, "ListView1");
                QVERIFY(list->currentItem() != nullptr && list->currentItem()->isSelected());
                if (picture)
                    SaveWindowPng(files, "road-test-file");
                Press(files, "OKBtn");
            });
            Press(dialog, "SpeedButton1");
            QVERIFY(chooseFile.Answered());
            QCOMPARE(Find<QLineEdit>(dialog, "Edit1")->text(), QString("Столицы"));
            Retype(Find<QLineEdit>(dialog, "Edit1"), name);
            if (!participants.isEmpty()) {
                Find<QComboBox>(dialog, "ComboBox2")->setCurrentText("Пятибалльная.XML");
                Find<QComboBox>(dialog, "ComboBox3")->setCurrentText("Экзамен.XML");
                QCOMPARE(Find<QComboBox>(dialog, "ComboBox2")->currentText(), QString("Пятибалльная.XML"));
                QCOMPARE(Find<QComboBox>(dialog, "ComboBox3")->currentText(), QString("Экзамен.XML"));
                if (picture)
                    SaveWindowPng(dialog, "road-test");
                Find<QTabWidget>(dialog, "PageControl1")->setCurrentIndex(1);
                auto& appoint = *Find<QDialog>(Frm(), "SetAppointDlg");
                WhenShown(appoint, [&] {
                    auto& list = *Find<QTreeWidget>(appoint, "ListView1");
                    SelectOnly(list, participants);
                    if (picture)
                        SaveWindowPng(appoint, "road-participants");
                    Press(appoint, "OKBtn");
                });
                Press(dialog, "Button1");
                QCOMPARE(Captions(*Find<QTreeWidget>(dialog, "ListView1")), QStringList{participants});
                if (picture)
                    SaveWindowPng(dialog, "road-test-participants");
            }
            Press(dialog, "OKBtn");
        });
    }

private slots:
    void init()
    {
        TDialogs::Instance().ClearRecord();
        server_ = std::make_unique<TRunningServer>();
        const fs::path home = server_->Programs();
        app_ = std::make_unique<TWardenryApp>(std::make_unique<TAppSettins>(home / "ini", home / "displ"), nullptr);
        app_->Start();
        QVERIFY(QTest::qWaitForWindowExposed(&Frm()));
        QVERIFY(Frm().Connected());
    }

    void cleanup()
    {
        app_.reset();
        server_.reset();
        QVERIFY(!TDialogs::Instance().HasPendingAnswers());
        TDialogs::Instance().ClearRecord();
    }

    void anAdministratorsRoadReachesTheServer()
    {
        // Accounts.
        Open("Группы");
        AddGroup("7 «А»", "математический класс", true);
        AddGroup("8 «Б»", "", false);
        QCOMPARE(Column(0), (QStringList{"7 «А»", "8 «Б»", "по умолчанию"}));
        Picture("road-main-groups");

        Open("Пользователи");
        AddUser("Орлова", "Мария", "orlova", "7 «А»", true);
        AddUser("Белов", "Пётр", "belov", "7 «А»", false);
        AddUser("Зуев", "Олег", "zuev", "8 «Б»", false);
        ClickRow("orlova");
        Run("EditActn", "EditUserDlg", [&](QDialog& dialog) {
            QCOMPARE(Find<QLineEdit>(dialog, "Edit2")->text(), QString("Мария"));
            Retype(Find<QLineEdit>(dialog, "Edit2"), "Марина");
            Press(dialog, "OKBtn");
        });
        QCOMPARE(Column(1)[Column(0).indexOf("orlova")], QString("Орлова Марина"));
        DeleteRow("belov");
        QCOMPARE(Column(0), (QStringList{"anna", "orlova", "zuev"}));
        Picture("road-main-users");

        Run("DocSpravActn", "EditDocsDlg", [&](QDialog& dialog) {
            auto* list = Find<QListWidget>(dialog, "ListView1");
            const auto edit = [&](const QString& text) {
                QLineEdit* editor = nullptr;
                QTRY_VERIFY((editor = list->findChild<QLineEdit*>()) != nullptr && editor->isVisible());
                editor->selectAll();
                Type(editor, text);
                QTest::keyClick(editor, Qt::Key_Return);
                QTRY_VERIFY(list->findChild<QLineEdit*>() == nullptr || !list->findChild<QLineEdit*>()->isVisible());
            };
            Find<QAction>(dialog, "AddActn")->trigger();
            edit("Пропуск");
            list->setCurrentRow(list->count() - 1);
            Find<QAction>(dialog, "EditActn")->trigger();
            edit("Пропуск школьника");
            SaveWindowPng(dialog, "road-documents");
            Press(dialog, "OKBtn");
        });

        // Profiles, before the test that uses them.
        Open("Профили оценок");
        AddMarkProfile("Пятибалльная", true);
        AddMarkProfile("Зачёт", false);
        DeleteRow("Зачёт.XML");
        QCOMPARE(Column(0), QStringList{"Пятибалльная.XML"});
        Picture("road-main-markprofiles");

        Open("Профили отображения");
        AddViewProfile("Экзамен", true);
        QCOMPARE(Column(0), QStringList{"Экзамен.XML"});
        Picture("road-main-viewprofiles");

        // Tests.
        Open("Тесты");
        AddTest("Столицы мира", server_->TestFile("capitals"), "7 «А»", true);
        AddTest("Черновик", server_->TestFile("draft"), "", false);
        DeleteRow("Черновик");
        QCOMPARE(Column(0), QStringList{"Столицы мира"});
        QCOMPARE(Column(1), QStringList{"Индивидуально"});
        Picture("road-main-tests");

        // The database and the profile folders hold what the road made, and nothing else.
        QCOMPARE(server_->Rows("SELECT COALESCE(GRNAME,'')||'|'||COALESCE(NOTES,'') FROM Groops WHERE GROOP_ID>2 "
                               "ORDER BY GROOP_ID"),
                 (QStringList{"7 «А»|математический класс", "8 «Б»|"}));
        QCOMPARE(server_->Rows("SELECT COUNT(*) FROM Groops"), QStringList{"4"});
        QCOMPARE(server_->Rows("SELECT u.SYSLOGIN||'|'||COALESCE(u.LASTNAME,'')||' '||COALESCE(u.FIRSTNAME,'')||'|'||g.GRNAME||'|'||u.DELETED "
                               "FROM Users u JOIN Groops g ON g.GROOP_ID=u.GROOP ORDER BY u.USER_ID"),
                 (QStringList{"anna|Фамилия anna Имя anna|по умолчанию|0", "orlova|Орлова Марина|7 «А»|0", "belov|Белов Пётр|7 «А»|1",
                              "zuev|Зуев Олег|8 «Б»|0"}));
        QCOMPARE(server_->Rows("SELECT DOCNAME FROM Documents WHERE SYSREC=0 ORDER BY USDOC_ID"),
                 (QStringList{"Паспорт", "Военный билет", "Студенческий билет", "Служебное удостоверение",
                              "Пропуск школьника"}));
        QCOMPARE(server_->Rows("SELECT TESTNAME||'|'||COALESCE(MARKPROF,'')||'|'||COALESCE(VIEWPROF,'')||'|'||DELETED FROM Tests "
                               "ORDER BY TEST_ID"),
                 (QStringList{"Столицы мира|Пятибалльная.XML|Экзамен.XML|0", "Черновик|Пятибалльная.XML|Экзамен.XML|1"}));
        const QString capitals = server_->Rows("SELECT TEST_ID FROM Tests WHERE TESTNAME='Столицы мира'").front();
        QCOMPARE(server_->Rows("SELECT t.TESTNAME||'|'||g.GRNAME FROM Appoint a JOIN Tests t ON t.TEST_ID=a.TESTID "
                               "JOIN Groops g ON g.GROOP_ID=a.GROOPID"),
                 QStringList{"Столицы мира|7 «А»"});
        QCOMPARE(server_->Rows("SELECT COUNT(*) FROM Appoint"), QStringList{"1"});
        const TAppSettins& settings = app_->Settings();
        QVERIFY(FilesIn(settings.MarkProfilesFolder) == std::set<std::string>{"Пятибалльная.XML"});
        QVERIFY(FilesIn(settings.ViewProfilesFolder) == std::set<std::string>{"Экзамен.XML"});

        // Over HTTP: the group's member is offered the test; the other group's user is not, and the
        // deleted user cannot log in.
        const std::string offered = "runtest?id=" + capitals.toStdString() + "\"";
        struct Case {
            const char* login;
            bool logsIn;
            bool offered;
        } const cases[] = {{"orlova", true, true}, {"zuev", true, false}, {"belov", false, false}};
        for (const Case& c : cases) {
            zelmora::testing::Browser browser = server_->NewBrowser();
            QCOMPARE(zelmora::testing::Location(Login(browser, c.login, "пароль")) == "home", c.logsIn);
            if (c.logsIn)
                QCOMPARE(browser.Get("/home").body.find(offered) != std::string::npos, c.offered);
        }

        // The member's run comes back to the console as a result.
        zelmora::testing::Browser run = server_->NewBrowser();
        QCOMPARE(zelmora::testing::Location(Login(run, "orlova", "пароль")), std::string("home"));
        QCOMPARE(zelmora::testing::Location(run.Get("/runtest?id=" + capitals.toStdString())), std::string("/testview"));
        server_->FinishRun(run, server_->Rows("SELECT USER_ID FROM Users WHERE SYSLOGIN='orlova'").front().toInt());
        Open("Результаты");
        QCOMPARE(Column(0), QStringList{"Столицы мира"});
        QCOMPARE(Column(2), QStringList{"Орлова Марина"});
        QCOMPARE(Column(3), QStringList{"7 «А»"});
        Picture("road-main-results");
        ClickRow("Столицы мира");
        TAnswer result("ShowResultDlg", [&](QDialog& dialog) {
            auto* fields = Find<QTableWidget>(dialog, "ListView1");
            QCOMPARE(fields->item(2, 1)->text(), QString("Орлова Марина"));
            // One point of three is below every threshold of the test's profile: its lowest mark.
            QCOMPARE(fields->item(6, 1)->text(), QString("1 из 3"));
            QCOMPARE(fields->item(7, 1)->text(), QString("неуд"));
            SaveWindowPng(dialog, "road-result");
        });
        QTest::keyClick(&List(), Qt::Key_Return);
        QVERIFY(result.Answered());
    }
};

}  // namespace zelmora::console

ZELMORA_QT_TEST_MAIN(zelmora::console::ConsoleRoadTest)
#include "ConsoleRoadTest.moc"
