/*
 * Checks unpacking against archives built by hand: which entry names are taken, how the limits on
 * count and size are held, and which message a bad archive brings. The fixture keeps the archive
 * and the target folder side by side in one temporary parent. A test writes the archive, unpacks
 * it, and then looks inside the folder and, for hostile names, beside it. Messages are compared as
 * text, so rewording them in the reader breaks these tests.
 */
#include "model/archive/ArchiveReader.h"

#include "model/archive/tests/ZipFixture.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using testing::FilesIn;
using testing::ZipEntry;
using Kind = ZipEntry::Kind;
using Files = std::map<std::string, std::string>;

const std::string kTest = "<test>тест</test>";

// The test and `count` - 1 small pictures.
std::vector<ZipEntry> ManyEntries(std::size_t count)
{
    std::vector<ZipEntry> entries{{"content.xml", kTest}};
    // The test is already the first entry, so pictures are numbered from 1: a count of 3 gives
    // content.xml, p1.gif and p2.gif. A count of 0 still yields the one test entry.
    while (entries.size() < count)
        entries.push_back({"p" + std::to_string(entries.size()) + ".gif", "x"});
    return entries;
}

// An archive made from `entries`, and the folder it is unpacked into, both inside one parent so
// that anything written beside the folder shows.
class Unpacking : public ::testing::Test {
protected:
    Unpacking()
    {
        fs::create_directory(folder_);
    }
    std::vector<std::string> Unpack(const std::vector<ZipEntry>& entries, const UnpackLimits& limits = {},
                                    bool understated = false)
    {
        testing::WriteZip(archive_, entries);
        // The sizes are falsified after the archive is written, because libzip records the true
        // ones itself. 100 is far below the pictures' real sizes in the cases that use it, so a
        // check of the headers alone would let them through.
        if (understated)
            testing::UnderstateSizes(archive_, 100);
        return UnpackArchive(archive_, folder_, limits);
    }
    // What sits beside the working folder apart from the archive.
    std::vector<std::string> Strays() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(parent_.Path()))
            if (entry.path() != folder_ && entry.path() != archive_)
                names.push_back(entry.path().filename().string());
        return names;
    }

    testing::TempFolder parent_;
    // Both paths are built from parent_, which must stay declared before them because members are
    // initialised in declaration order.
    fs::path folder_ = parent_.Path() / "work";
    fs::path archive_ = parent_.Path() / "test.xtf";
};

TEST_F(Unpacking, TakesPlainNamesAndFindsTheTestWithoutRegardToCase)
{
    // The explicit length of 5 keeps the zero byte and what follows it in the content; a bare
    // literal would end at "GIF".
    const auto written = Unpack({{"CONTENT.XML", kTest}, {"рисунок 1.gif", std::string("GIF\0\xff", 5)},
                                 {"empty.jpg", ""}});
    EXPECT_EQ(FilesIn(folder_), (Files{{"content.xml", kTest},
                                       {"рисунок 1.gif", std::string("GIF\0\xff", 5)},
                                       {"empty.jpg", ""}}));
    // The returned list counts the test along with the pictures, and an empty file like any other.
    EXPECT_EQ(written.size(), 3u);
}

TEST_F(Unpacking, PassesOverEveryEntryThatIsNotAPlainFileName)
{
    // The process id sets the name apart, so that test runs going on at the same time do not meet
    // on one file in /tmp.
    const std::string probe = "zelmora-archive-probe-" + std::to_string(::getpid());
    const struct {
        const char* label;
        ZipEntry entry;
    } hostile[] = {
        {"parent folder", {"../" + probe, "x"}},
        {"parent folder, backslash", {"..\\" + probe, "x"}},
        {"dot dot alone", {"..", "x"}},
        {"absolute", {"/tmp/" + probe, "x"}},
        {"folder part", {"a/b.gif", "x"}},
        {"folder entry", {"pictures/", "", Kind::Folder}},
        {"folder by its mode", {"pictures", "", Kind::Folder}},
        {"link", {"link.gif", "/etc/passwd", Kind::Link}},
        {"empty name", {"", "x"}},
    };
    std::vector<ZipEntry> entries{{"content.xml", kTest}};
    for (const auto& c : hostile)
        entries.push_back(c.entry);

    Unpack(entries);
    EXPECT_EQ(FilesIn(folder_), (Files{{"content.xml", kTest}}));
    // FilesIn passes over folders and links, so only a direct count of the entries shows one that
    // was made.
    std::size_t inFolder = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_))
        ++inFolder;
    EXPECT_EQ(inFolder, 1u) << "no folder or link may be made";
    // A "../" name would land next to the folder, where Strays sees it; the absolute one would
    // land in /tmp and needs the separate check below.
    EXPECT_TRUE(Strays().empty());
    EXPECT_FALSE(fs::exists(fs::path("/tmp") / probe));
}

TEST_F(Unpacking, RefusesArchivesBeyondItsBounds)
{
    const std::string big(4096, 'a');
    // The limits are, in order, the number of entries, the bytes of one entry and the bytes of all
    // together. Two pictures of 4096 bytes each fit the 5000 for one entry but make 8192, past the
    // total of 6000.
    const struct {
        const char* label;
        std::vector<ZipEntry> entries;
        UnpackLimits limits;
        bool understated = false;
    } cases[] = {
        {"one entry inflates past its bound", {{"content.xml", kTest}, {"bomb.gif", std::string(3 << 20, '\0')}},
         {10'000, 1 << 20, 256u << 20}},
        {"one entry hides in its header how far it inflates",
         {{"content.xml", kTest}, {"bomb.gif", std::string(3 << 20, '\0')}}, {10'000, 1 << 20, 256u << 20}, true},
        {"entries together pass the total", {{"content.xml", kTest}, {"a.gif", big}, {"b.gif", big}},
         {10'000, 5000, 6000}},
        {"entries together hide that they pass the total",
         {{"content.xml", kTest}, {"a.gif", big}, {"b.gif", big}}, {10'000, 5000, 6000}, true},
        {"too many entries", ManyEntries(11), {10, 1 << 20, 1 << 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from an empty folder, since a refused archive may leave behind the
        // entries written before the refusal.
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        try {
            Unpack(c.entries, c.limits, c.understated);
            ADD_FAILURE() << "unpacked";
        } catch (const Error& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with("Архив повреждён или слишком велик: ")) << error.what();
        }
        // Whole files from before the refusal may remain, and the largest of those has 4096 bytes.
        // A bomb.gif cut off at its bound of 1 MiB would fail here.
        for (const auto& [name, content] : FilesIn(folder_))
            EXPECT_LE(content.size(), big.size()) << name << " was left half-written";
    }
}

TEST_F(Unpacking, TheDefaultBoundsHoldTenThousandEntries)
{
    // The count includes content.xml: 10'001 entries are the test and 10'000 pictures, one too
    // many, while 10'000 just fit.
    EXPECT_THROW(Unpack(ManyEntries(10'001)), Error);
    EXPECT_EQ(Unpack(ManyEntries(10'000)).size(), 10'000u);
}

TEST_F(Unpacking, AnArchiveWithoutTheTestIsAnError)
{
    try {
        Unpack({{"content.txt", "x"}, {"a.gif", "y"}});
        FAIL() << "unpacked";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "В архиве нет теста: не найден файл content.xml");
    }
}

TEST_F(Unpacking, AFileThatIsNotAnArchiveIsAnError)
{
    testing::WriteZip(archive_, {{"content.xml", std::string(20000, 'x')}});
    const std::string whole = ReadFileBytes(archive_);
    // A ZIP is recognised by the record at its very end, which the cut takes away. The half file
    // therefore counts as no archive at all and brings the same message as plain text.
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"text", "<test>not packed</test>"},
        {"cut short", whole.substr(0, whole.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        parent_.Write("test.xtf", c.bytes);
        try {
            UnpackArchive(archive_, folder_);
            ADD_FAILURE() << "unpacked";
        } catch (const Error& error) {
            // The message gives the bare file name, without the folder it lies in.
            EXPECT_STREQ(error.what(), "Файл не является архивом теста: test.xtf");
        }
    }
}

}  // namespace
}  // namespace zelmora
