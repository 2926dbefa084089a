/*
 * Adds four questions through the editor, each with a picture of another format, and saves them to
 * an archive. It then deletes three of them, saves again to the same archive and compares the
 * picture entries found after each save. TeachersPictures makes the source files inside home_, and
 * Pictures reads the entry names back from disk, so the checks rest on the saved file and not on
 * the editor's memory.
 */
#include "editor/app/QuillaryApp.h"
#include "editor/app/tests/EditorDriving.h"
#include "editor/main/MainFrm.h"
#include "editor/main/TestFile.h"
#include "editor/settings/EditorSettings.h"
#include "model/TestDoc.h"
#include "model/archive/tests/ZipFixture.h"
#include "model/kinds/QuestionKinds.h"
#include "model/tests/TestFileSupport.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"

#include <QAction>
#include <QImage>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <set>

namespace zelmora::editor {

namespace fs = std::filesystem;
using desktop::TDialogs;
using zelmora::testing::TempFolder;

// Pictures a teacher puts into questions through the picture dialog leave the saved test with the
// questions that showed them, whatever their kind.
class UnusedPicturesWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<zelmora::testing::ScopedTestSchemas> schemas_;
    std::unique_ptr<TempFolder> home_;
    std::unique_ptr<TQuillaryApp> app_;

    TMainFrm& Frm() { return app_->MainFrm(); }

    // The picture entries of a saved test.
    static std::set<std::string> Pictures(const fs::path& archive)
    {
        // Whatever is not content.xml counts as a picture, so a new kind of entry in the archive
        // would upset the counts below.
        std::set<std::string> names;
        for (const auto& [name, content] : zelmora::testing::ReadZip(archive)) {
            if (name != "content.xml")
                names.insert(name);
        }
        return names;
    }

    // A picture of each kind the dialog offers, as a teacher keeps them in his own folder.
    std::vector<fs::path> TeachersPictures()
    {
        const fs::path fixtures(ZELMORA_FIXTURES_DIR);
        const fs::path folder = home_->Path() / "Рисунки";
        fs::create_directories(folder);
        // The order matters: the questions are added in this order, and the test keeps the first
        // one, which has the PNG.
        std::vector<fs::path> files = {folder / "схема.png", folder / "фото.jpeg", folder / "флаг.gif",
                                       folder / "чертёж.bmp"};
        fs::copy_file(fixtures / "import" / "picture.png", files[0]);
        // The copy ends in .jpeg although its source ends in .jpg; the test expects .jpeg in the
        // archive, so the ending must come from the teacher's file.
        fs::copy_file(fixtures / "import" / "picture.jpg", files[1]);
        fs::copy_file(fixtures / "print" / "pictures" / "flag.gif", files[2]);
        QImage bitmap(12, 8, QImage::Format_RGB32);
        bitmap.fill(Qt::darkGreen);
        // QVERIFY returns without a value and cannot be used in a function that returns one, so a
        // failure here ends the whole program.
        if (!bitmap.save(QString::fromStdString(files[3].string()), "BMP"))
            qFatal("cannot write the bitmap");
        return files;
    }

private slots:
    void init()
    {
        RegisterQuestionKinds();
        schemas_ = std::make_unique<zelmora::testing::ScopedTestSchemas>();
        home_ = std::make_unique<TempFolder>();
        TDialogs::Instance().ClearRecord();
    }

    void cleanup()
    {
        // The application is dropped before the folder its settings and pictures lie in.
        app_.reset();
        home_.reset();
        schemas_.reset();
        TDialogs::Instance().ClearRecord();
    }

    void PicturesOfEveryKindLeaveTheTestWithTheirQuestions()
    {
        app_ = std::make_unique<TQuillaryApp>(
            std::make_unique<TEditorSettings>(home_->Path() / "config", home_->Path() / "data"));
        app_->Start({});
        QVERIFY(QTest::qWaitForWindowExposed(&Frm()));
        const fs::path target = home_->Path() / "рисунки.xtf";
        // The driver reports trouble by throwing TDrivingError; caught here, it becomes an
        // ordinary test failure with its text.
        try {
            testing::TEditorDriver driver(Frm(), "unused-pictures");
            for (const fs::path& picture : TeachersPictures()) {
                const QString name = QString::fromStdString(picture.filename().string());
                driver.AddQuestion({name, kSingleKind, false, false, {"Что на рисунке " + name + "?"}, picture,
                                    {{"Схема", 1, ""}, {"Фото", 0, ""}}},
                                   false);
            }
            driver.SaveAs(target);
        } catch (const testing::TDrivingError& error) {
            QFAIL(error.what());
        }
        const std::set<std::string> all = Pictures(target);
        // Names are unique in the set, so four means that each question brought its own entry.
        QCOMPARE(all.size(), std::size_t(4));
        std::set<std::string> extensions;
        for (const std::string& name : all)
            extensions.insert(fs::path(name).extension().string());
        QCOMPARE(extensions, (std::set<std::string>{".bmp", ".gif", ".jpeg", ".png"}));

        // The first question, with the PNG, stays; the other three go.
        const std::string kept = Frm().Document().Questions.Items(0).Content.GetText();
        auto& list = *Frm().findChild<QTreeWidget*>("ListView1");
        // Rows 1 to 3 are the GIF, JPEG and BMP questions; row 0 must stay unselected, and the
        // count of one after the deletion confirms it.
        for (int row = 1; row < 4; ++row)
            list.topLevelItem(row)->setSelected(true);
        // Deleting asks first, so the answer has to be waiting before the command is triggered.
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        Frm().findChild<QAction*>("DeleteItemActn")->trigger();
        QCOMPARE(list.topLevelItemCount(), 1);
        // No file name is prepared this time: the test already has one from SaveAs, and the same
        // archive is written again.
        Frm().findChild<QAction*>("SaveActn")->trigger();
        QVERIFY(!Frm().File().Changed());

        const std::set<std::string> left = Pictures(target);
        QCOMPARE(left.size(), std::size_t(1));
        QCOMPARE(fs::path(*left.begin()).extension().string(), std::string(".png"));
        // One PNG left is not enough: the remaining question's text, taken before the deletion,
        // must contain that very entry name, or its picture would be lost.
        QVERIFY2(kept.find(*left.begin()) != std::string::npos, kept.c_str());
    }
};

}  // namespace zelmora::editor

ZELMORA_QT_TEST_MAIN(zelmora::editor::UnusedPicturesWindowTest)
#include "UnusedPicturesWindowTest.moc"
