/*
 * Packs a small folder, reads the archive back with libzip and with the program's own reader, and
 * compares names and bytes with what went in. The fixture writes the files and holds a map of the
 * same content, so the two must change together. Failure is provoked by a missing folder and by a
 * cap on file size, and the earlier archive must then survive byte for byte.
 */
#include "model/archive/ArchiveWriter.h"

#include "model/archive/ArchiveReader.h"
#include "model/archive/tests/ZipFixture.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>

#include <map>
#include <random>
#include <string>

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using testing::FilesIn;
using testing::ReadZip;
using Files = std::map<std::string, std::string>;

std::string Noise(std::size_t size)
{
    // The fixed seed gives the same bytes on each run. Random bytes hardly shrink when deflated,
    // so 64 KiB of them stay well above the 16 KiB cap used below.
    std::mt19937 engine(7);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(engine());
    return bytes;
}

class Packing : public ::testing::Test {
protected:
    Packing()
    {
        work_.Write("content.xml", "<test><img src=\"рис 1.gif\"/></test>");
        work_.Write("рис 1.gif", std::string("GIF89a\0\x01", 8));
        work_.Write("b.bmp", std::string(3000, 'b'));
    }
    const Files kPacked{{"content.xml", "<test><img src=\"рис 1.gif\"/></test>"},
                        {"рис 1.gif", std::string("GIF89a\0\x01", 8)},
                        {"b.bmp", std::string(3000, 'b')}};
    testing::TempFolder work_;
    testing::TempFolder out_;
};

TEST_F(Packing, RoundTripGivesBackThePlainFilesOfTheFolder)
{
    // The subfolder's file and the link are missing from kPacked on purpose: neither may reach the
    // archive.
    work_.Write("sub/inner.gif", "not packed");
    fs::create_symlink("/etc/passwd", work_.Path() / "link.gif");
    const fs::path target = out_.Path() / "Тест.xtf";
    PackFolder(work_.Path(), target);
    EXPECT_EQ(ReadZip(target), kPacked);

    testing::TempFolder unpacked;
    UnpackArchive(target, unpacked.Path());
    EXPECT_EQ(FilesIn(unpacked.Path()), kPacked);
}

TEST_F(Packing, TwoSavesInARowGiveTheSameEntriesAndNeverTakeTheArchiveIn)
{
    // The archive built inside the folder it packs is the editor's own case.
    const fs::path inside = work_.Path() / "assembly.tmp";
    // The second pass matters most: the first archive then already lies in the folder and must not
    // be packed into the new one.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        PackFolder(work_.Path(), inside);
        EXPECT_EQ(ReadZip(inside), kPacked);
    }
}

TEST_F(Packing, AFailedSaveKeepsTheLastGoodArchive)
{
    const fs::path target = out_.Path() / "test.xtf";
    PackFolder(work_.Path(), target);
    const std::string good = ReadFileBytes(target);

    work_.Write("photo.jpg", Noise(64 * 1024));
    const struct {
        const char* label;
        fs::path folder;
        rlim_t fileSizeLimit;
    } cases[] = {
        {"the folder is gone", work_.Path() / "missing", RLIM_INFINITY},
        {"the disk fills half-way", work_.Path(), 16 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A write past the size bound fails with EFBIG instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        // The cap holds for the whole process, so the old limit is saved and put back before the
        // checks. EXPECT_THROW does not leave the test when it fails, so the restoring call is
        // reached either way.
        rlimit previous{};
        ::getrlimit(RLIMIT_FSIZE, &previous);
        rlimit bound = previous;
        // Only the soft limit changes, as an ordinary process could not raise a lowered hard limit
        // again.
        bound.rlim_cur = c.fileSizeLimit;
        ::setrlimit(RLIMIT_FSIZE, &bound);
        EXPECT_THROW(PackFolder(c.folder, target), Error);
        ::setrlimit(RLIMIT_FSIZE, &previous);

        EXPECT_EQ(ReadFileBytes(target), good);
        EXPECT_EQ(FilesIn(out_.Path()).size(), 1u) << "no temporary file may stay";
    }
}

}  // namespace
}  // namespace zelmora
