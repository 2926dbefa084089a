/*
 * Sets up a complete temporary program folder for a load run, and afterwards reads from its
 * database what the server stored. The constructor lays out the files first and then fills the
 * database through the server's own settings and data managers. That step also yields the test's
 * key, which the later query for stored runs filters by. Each reading method opens the database
 * anew and changes nothing. The key given by LastReport can serve RunsAfter as the mark that
 * separates earlier runs from later ones.
 */
#include "SchoolFolder.h"

#include "platform/Database.h"
#include "platform/DatabaseValues.h"
#include "platform/Utf8Text.h"
#include "server/DataManager.h"
#include "server/SettingsManager.h"

#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string_view>

namespace zelmora::load {

namespace fs = std::filesystem;

namespace {

// Four rounds of the five kinds made in TestFileText.
constexpr int kQuestions = 20;

// Twenty questions in one section, shown one per page: single and multiple choice, a word, a
// number and a matching, in turn.
std::string TestFileText()
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE test SYSTEM \"XTF_v1p1.dtd\">\n"
        "<test>\n  <name>Нагрузка</name>\n  <questions>\n";
    std::string ids;
    for (int i = 1; i <= kQuestions; ++i) {
        const std::string id = "q" + std::to_string(i);
        // Collects "q1 q2 q3" and so on, separated by spaces, for the idref in the selector. It
        // has to name the same ids that the questions carry.
        ids += (ids.empty() ? "" : " ") + id;
        // The remainder picks the kind: q1, q6, q11 and q16 are single choices, and q5, q10, q15
        // and q20, with remainder 0, fall to the matching in the default branch.
        switch (i % 5) {
        case 1:
            text += "    <single id=\"" + id + "\" random=\"n\" format=\"custom\">Вопрос " + std::to_string(i) +
                    "?\n      <answer rating=\"1\">Да</answer>\n      <answer rating=\"0\">Нет</answer>\n"
                    "      <answer rating=\"0\">Не знаю</answer>\n    </single>\n";
            break;
        case 2:
            text += "    <check id=\"" + id + "\" random=\"n\" format=\"custom\">Какие числа простые?\n"
                    "      <answer rating=\"1\">2</answer>\n      <answer rating=\"1\">3</answer>\n"
                    "      <answer rating=\"0\">4</answer>\n    </check>\n";
            break;
        case 3:
            text += "    <text id=\"" + id + "\" random=\"n\" format=\"free\">\n"
                    "      <p>Слово на «ость»: <answer rating=\"2\" right=\"\\*ость\"></answer></p>\n    </text>\n";
            break;
        case 4:
            text += "    <number id=\"" + id + "\" random=\"n\" format=\"free\">\n"
                    "      <p>Число от 1 до 2: <answer rating=\"3\" right=\"1..2\"></answer></p>\n    </number>\n";
            break;
        default:
            text += "    <box id=\"" + id + "\" random=\"n\" format=\"custom\">Сопоставьте звуки:\n"
                    "      <answer rating=\"1\" right=\"Кот\">Мяу</answer>\n"
                    "      <answer rating=\"1\" right=\"Собака\">Гав</answer>\n    </box>\n";
            break;
        }
    }
    text += "  </questions>\n  <selector>\n    <section id=\"s1\">\n      <name>Раздел</name>\n"
            "      <allout random=\"n\" idref=\"" +
            ids + "\"></allout>\n    </section>\n  </selector>\n</test>\n";
    return text;
}

void WriteFile(const fs::path& file, std::string_view text)
{
    std::ofstream out(file, std::ios::binary);
    out << text;
    // Flushed before the test, because short texts sit in the stream's buffer and a full disk
    // would otherwise show only in the destructor, which reports nothing. A failed open is caught
    // here too.
    if (!out.flush())
        throw std::runtime_error("cannot write '" + file.string() + "'");
}

}  // namespace

SchoolFolder::SchoolFolder(const fs::path& stage, int examinees, unsigned short port, bool keep) : keep_(keep)
{
    std::string pattern = (fs::temp_directory_path() / "zelmora-load-XXXXXX").string();
    // mkdtemp writes the real name over the X's in `pattern`, so the folder is known only after
    // this call.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    root_ = pattern;
    home_ = root_ / "Programs";
    // Also creates Programs itself, which must exist before the styles are copied into it. The
    // last part, "load", is the name that the Tests row gives as TESTFILE.
    fs::create_directories(home_ / "cache/load");
    fs::copy(stage / "Programs/XSLStyles", home_ / "XSLStyles", fs::copy_options::recursive);
    // Shared goes beside Programs, not inside it.
    fs::copy(stage / "Shared", root_ / "Shared", fs::copy_options::recursive);
    WriteFile(home_ / "cache/load/Content.xml", TestFileText());
    WriteFile(home_ / "relaybrook.ini", "[TCP_SETTINGS]\nPort=" + std::to_string(port) + "\n");
    // Comes last, because it creates the settings manager on this folder, with relaybrook.ini
    // already in place.
    AddTestAndUsers(examinees);
}

SchoolFolder::~SchoolFolder()
{
    if (keep_) {
        std::cerr << "zelmora-load: program folder kept in " << home_.string() << "\n";
        return;
    }
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void SchoolFolder::AddTestAndUsers(int examinees)
{
    fs::create_directories(home_ / "data");
    const TSettingsManager settings(home_);
    TDataManager data(settings);
    soci::session& sql = data.Connection().Session();
    // The new key is read back from the same statement. The Appoint row below needs it, and so
    // does RunsAfter later.
    sql << "INSERT INTO Tests (TESTNAME,TESTFILE) VALUES ('Нагрузка','load') RETURNING TEST_ID", soci::into(testId_);
    sql << "INSERT INTO Appoint (FROMALL,TESTID) VALUES (1,:t)", soci::use(testId_, "t");

    // The users are made as self-registration makes them, one transaction for them all. The
    // password is hashed for the first only and its hash given to the others: hashing ten thousand
    // would take longer than the phases.
    const TRegFieldList fields = data.GetRegFields();
    // Rolled back when destroyed without a commit, so an exception in the loop leaves no part of
    // the users behind.
    soci::transaction transaction(sql);
    for (int i = 0; i < examinees; ++i) {
        TRegElementList elements;
        for (const TFieldRec& field : fields) {
            // Compared in upper case, so the spelling of the field names in the database doesn't
            // matter.
            const std::string name = UpperText(field.FLNAME);
            if (name == "SYSLOGIN")
                elements.push_back({field, Login(i)});
            else if (name == "SYSPASSWORD" && i == 0)
                elements.push_back({field, Password()});
            else if (name == "FIRSTNAME")
                elements.push_back({field, "Анна"});
            else if (name == "LASTNAME")
                elements.push_back({field, "Кузнецова"});
        }
        data.InsertUser(elements);
    }
    // Must follow the loop, as it copies the stored hash of examinee0 to everybody else. It runs
    // before the commit, so users without a password are never visible to another connection.
    sql << "UPDATE Users SET SYSPASSWORD=(SELECT SYSPASSWORD FROM Users WHERE SYSLOGIN=:first) WHERE SYSLOGIN<>:first",
        soci::use(Login(0), "first");
    transaction.commit();
}

SchoolFolder::Recorded SchoolFolder::CountReports() const
{
    const TSettingsManager settings(home_);
    db::Database database = db::Database::Open(settings.DatabaseFile());
    Recorded recorded;
    soci::rowset<std::string> files = (database.Session().prepare << "SELECT REPFILE FROM Reports");
    for (const std::string& file : files) {
        ++recorded.rows;
        std::error_code error;
        // An empty REPFILE counts as missing, and so does a path that can't be examined, as the
        // error code keeps the check from throwing.
        if (file.empty() || !fs::is_regular_file(settings.ReportFolder() / file, error))
            ++recorded.missingFiles;
    }
    return recorded;
}

SchoolFolder::StoredRuns SchoolFolder::RunsAfter(int afterReport) const
{
    const TSettingsManager settings(home_);
    db::Database database = db::Database::Open(settings.DatabaseFile());
    StoredRuns stored;
    // Runs per user. If user 3 has two runs and user 4 one, all with 20 answered and a rating of
    // 35, then `examinees` is 2, `doubled` is 1 and `results` holds 3 under (20, 35).
    std::map<int, int> perUser;
    // The comparison is strict: the row `afterReport` itself is left out, and the 0 that
    // LastReport gives for an empty table lets in every positive key.
    soci::rowset<soci::row> rows = (database.Session().prepare << "SELECT USERID,QANSWERED,RATING FROM Reports "
                                                                  "WHERE REP_ID>:after AND TESTID=:test",
                                    soci::use(afterReport, "after"), soci::use(testId_, "test"));
    for (const soci::row& row : rows) {
        // Columns go by their place in the SELECT: 0 is the user, 1 the answered questions, 2 the
        // rating. Changing the order there means changing the indexes here.
        const auto at = [&row](std::size_t column) { return static_cast<int>(db::IntegerAt(row, column)); };
        ++perUser[at(0)];
        ++stored.results[{at(1), at(2)}];
    }
    stored.examinees = static_cast<int>(perUser.size());
    for (const auto& [user, runs] : perUser)
        stored.doubled += runs > 1 ? 1 : 0;
    return stored;
}

int SchoolFolder::LastReport() const
{
    const TSettingsManager settings(home_);
    db::Database database = db::Database::Open(settings.DatabaseFile());
    // MAX over an empty table still returns one row, holding NULL. soci throws when it reads NULL
    // into a plain int without an indicator.
    soci::indicator none = soci::i_ok;
    int last = 0;
    database.Session() << "SELECT MAX(REP_ID) FROM Reports", soci::into(last, none);
    return none == soci::i_null ? 0 : last;
}

}  // namespace zelmora::load
