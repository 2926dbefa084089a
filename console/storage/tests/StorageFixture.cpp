/*
 * Builds what the storage tests start from: a program folder with a newly created database, and
 * test archives written by the model's own saving and packing code, so that imports read genuine
 * output.
 */
#include "console/storage/tests/StorageFixture.h"

#include "model/Question.h"
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/archive/ArchiveWriter.h"
#include "model/archive/WorkingFolder.h"
#include "model/kinds/QuestionKinds.h"
#include "database/DatabaseCreator.h"

namespace zelmora::console::testing {

namespace fs = std::filesystem;

// The comma expression creates the data folder before the database file is made in it. The inner
// parentheses keep it one argument. schemas_ is declared first, so its paths are usable here.
StorageTest::StorageTest()
    : database_((fs::create_directories(schemas_.ProgramFile("data")),
                 TDatabaseCreator().Create(schemas_.ProgramFile("data/tsdat.db"))))
{
}

void WriteTestArchive(const fs::path& archive, std::string_view name, std::string_view author, int questions)
{
    RegisterQuestionKinds();
    TTestDoc doc;
    doc.Name = name;
    doc.Author = author;
    for (int i = 0; i < questions; ++i) {
        TQuestion& question = *doc.AddQuestion(0, -1);
        question.Id = "q" + std::to_string(i);
        question.Content.AddText("<p>Вопрос " + std::to_string(i + 1) + ": сколько будет 2 + 2?</p>");
        for (int a = 0; a < 4; ++a) {
            TAnswer& answer = question.AddAnswer();
            answer.Rating = a == 0 ? 1 : 0;
            answer.Text = std::to_string(a + 3);
        }
    }
    const WorkingFolder work;
    // The working folder has to outlive PackFolder, which reads this file from it.
    TTestParserObj().SaveToFile(doc, work.Path() / "content.xml", "UTF-8");
    PackFolder(work.Path(), archive);
}

}  // namespace zelmora::console::testing
