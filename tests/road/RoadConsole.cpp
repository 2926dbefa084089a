// road-console: the administrator's part of the road through the three programs, in the console's
// windows on the program folder that ZELMORA_HOME names while relaybrook runs there.
//
//   road-console administer   imports the test file, makes the group, the examinee, the profiles and
//                             appoints the test to the group;
//   road-console results      finds the examinee's result, shows it, and exports the results table
//                             to CSV and the testing protocol to RTF.
//
// What the stages share comes from the environment the road's driver sets: ZELMORA_ROAD_WORK (the
// console's settings and the exports), ZELMORA_ROAD_TEST_FILE, ZELMORA_ROAD_LOGIN,
// ZELMORA_ROAD_TITLE (the test's name in its file), ZELMORA_ROAD_PASSWORD and ZELMORA_ROAD_TEST.

#include "console/main/Form1.h"
#include "console/main/WardenryApp.h"
#include "console/main/tests/ConsoleDriving.h"
#include "console/reports/RepViewDlg.h"
#include "console/settings/AppSettings.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"

#include <QAction>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>
#include <QWebEngineView>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace zelmora::console {

namespace fs = std::filesystem;
using desktop::TDialogs;
using desktop::testing::Find;
using desktop::testing::SaveWindowPng;
using testing::TAnswer;
using testing::TConsoleDriver;

namespace {

QString Setting(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        qFatal("%s is not set: the road's driver sets it", name);
    return QString::fromUtf8(value);
}

fs::path Work() { return fs::path(Setting("ZELMORA_ROAD_WORK").toStdString()); }

const QString kGroup = "9 «В»";
const QString kLastName = "Кузнецова";
const QString kFirstName = "Ольга";
const QString kMarkProfile = "Итоговая";
const QString kViewProfile = "Пошагово с подсказками";
// The view profile's display mode: step by step with the test's messages.
constexpr int kStepWithMessages = 2;

// A browser view is blank for a moment after its page loads; its picture waits until two grabs
// in a row agree and show more than one colour.
void ViewerPicture(TRepViewDlg& viewer, const QString& name)
{
    QImage last;
    QTest::qWaitFor(
        [&] {
            QTest::qWait(100);
            const QImage now = viewer.Browser().grab().toImage();
            const bool settled = now == last && now.pixel(2, 2) != now.pixel(now.width() / 3, 60);
            last = now;
            return settled;
        },
        10000);
    SaveWindowPng(viewer, name);
}

}  // namespace

class RoadConsole : public QObject {
    Q_OBJECT

    std::unique_ptr<TWardenryApp> app_;
    std::unique_ptr<TConsoleDriver> driver_;

    TConsoleDriver& Driver() { return *driver_; }

    // Shows the report the command makes, takes its picture and exports it to `file`.
    void Export(const char* action, const QString& title, const fs::path& file)
    {
        TAnswer viewer("RepViewDlg", [&](QDialog& dialog) {
            auto& view = static_cast<TRepViewDlg&>(dialog);
            QTRY_VERIFY_WITH_TIMEOUT(view.PageLoaded(), 30000);
            QCOMPARE(view.windowTitle(), title);
            ViewerPicture(view, Driver().PictureName(QString::fromStdString(file.stem().string())));
            TDialogs::Instance().SetNextFileName(QString::fromStdString(file.string()));
            view.ExportActn->trigger();
        });
        Driver().Action(action).trigger();
        QVERIFY2(viewer.Answered(), action);
        QVERIFY2(fs::exists(file), file.c_str());
    }

private slots:
    void init()
    {
        TDialogs::Instance().ClearRecord();
        app_ = std::make_unique<TWardenryApp>(std::make_unique<TAppSettins>(Work() / "ini", Work() / "displ"), nullptr);
        app_->Start();
        QVERIFY(QTest::qWaitForWindowExposed(&app_->MainForm()));
        QVERIFY(app_->MainForm().Connected());
        driver_ = std::make_unique<TConsoleDriver>(app_->MainForm(), "whole-road");
    }

    void cleanup()
    {
        driver_.reset();
        app_.reset();
        QVERIFY(!TDialogs::Instance().HasPendingAnswers());
        QVERIFY2(TDialogs::Instance().AskedMessages().isEmpty(),
                 qPrintable(TDialogs::Instance().AskedMessages().join("\n")));
    }

    void administer()
    {
        const QString login = Setting("ZELMORA_ROAD_LOGIN");
        const QString test = Setting("ZELMORA_ROAD_TEST");
        Driver().Open("Группы");
        Driver().AddGroup(kGroup, "выпускной класс", true);
        QVERIFY(Driver().Column(0).contains(kGroup));

        Driver().Open("Пользователи");
        Driver().AddUser(kLastName, kFirstName, login, kGroup, Setting("ZELMORA_ROAD_PASSWORD"), true);
        QVERIFY(Driver().Column(0).contains(login));
        Driver().Picture("main-users");

        Driver().Open("Профили оценок");
        Driver().AddMarkProfile(kMarkProfile, "2", true);
        Driver().Open("Профили отображения");
        Driver().AddViewProfile(kViewProfile, kStepWithMessages, true);
        QVERIFY(Driver().Column(0).contains(kViewProfile + ".XML"));

        Driver().Open("Тесты");
        const fs::path file = Setting("ZELMORA_ROAD_TEST_FILE").toStdString();
        Driver().AddTest({test, file, Setting("ZELMORA_ROAD_TITLE"), kMarkProfile + ".XML", kViewProfile + ".XML", kGroup}, true);
        QVERIFY(Driver().Column(0).contains(test));
        Driver().Picture("main-tests");
    }

    void results()
    {
        const QString test = Setting("ZELMORA_ROAD_TEST");
        Driver().Open("Результаты");
        const int row = Driver().Column(0).indexOf(test);
        QVERIFY2(row >= 0, qPrintable(Driver().Column(0).join(", ")));
        QCOMPARE(Driver().Column(2)[row], kLastName + " " + kFirstName);
        QCOMPARE(Driver().Column(3)[row], kGroup);
        Driver().ClickRow(test);
        Driver().Picture("main-results");

        // Every answer was right: full points and the profile's highest mark.
        TAnswer result("ShowResultDlg", [&](QDialog& dialog) {
            auto* fields = Find<QTableWidget>(dialog, "ListView1");
            QCOMPARE(fields->item(2, 1)->text(), kLastName + " " + kFirstName);
            const QStringList points = fields->item(6, 1)->text().split(" из ");
            QCOMPARE(points.size(), 2);
            QCOMPARE(points[0], points[1]);
            QCOMPARE(fields->item(7, 1)->text(), QString("5"));
            SaveWindowPng(dialog, Driver().PictureName("result"));
        });
        QTest::keyClick(&Driver().List(), Qt::Key_Return);
        QVERIFY(result.Answered());

        Export("PrintResultsActn", "Таблица результатов", Work() / "results.csv");
        Export("PrintReportsActn", "Протокол тестирования", Work() / "protocol.rtf");
    }
};

}  // namespace zelmora::console

ZELMORA_QT_TEST_MAIN(zelmora::console::RoadConsole)
#include "RoadConsole.moc"
