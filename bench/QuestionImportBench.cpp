// Imports a marked-up RTF document of about 100 pages: 500 questions with formatted Cyrillic text,
// 2,000 answers, 167 PNG pictures and 50 tables, read, recognised and written into a test with
// its pictures as GIF files.

#include "editor/import/ImportSource.h"
#include "editor/import/PictureFiles.h"
#include "editor/import/QuestionImport.h"
#include "editor/import/RtfReader.h"
#include "model/TestDoc.h"
#include "model/kinds/QuestionKinds.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace zelmora;

constexpr int kQuestions = 500;

// Writes two lower-case digits per byte and breaks the line after every 64 bytes, that is 128
// digits. The casts to unsigned char matter: where char is signed, a byte such as 0x89 would
// otherwise give a negative index.
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += digits[static_cast<unsigned char>(bytes[i]) >> 4];
        out += digits[static_cast<unsigned char>(bytes[i]) & 15];
        if (i % 64 == 63)
            out += '\n';
    }
    return out;
}

// A 160 x 120 picture of a few colours, as Word stores a diagram.
std::string MakePng(int seed)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 160;
    image.height = 120;
    image.format = PNG_FORMAT_RGB;
    // Three bytes per pixel with no padding between rows, 57,600 in all. This agrees with the row
    // stride of 0 passed to libpng below, which means tightly packed rows.
    std::vector<unsigned char> pixels(160 * 120 * 3);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            unsigned char* p = &pixels[static_cast<std::size_t>((y * 160 + x) * 3)];
            // Red forms vertical bands 20 pixels wide, which the seed shifts sideways so that the
            // pictures differ: at x = 45 with seed 1 the value is (2 + 1) % 4 * 60 = 180.
            p[0] = static_cast<unsigned char>(((x / 20 + seed) % 4) * 60);
            p[1] = static_cast<unsigned char>(((y / 15) % 4) * 60);
            p[2] = static_cast<unsigned char>(((x + y) / 40 % 2) * 200);
        }
    // libpng is called twice: with no buffer it only reports the size needed, then it writes into
    // a string of that size. The final resize keeps just the bytes written.
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string png(size, '\0');
    png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr);
    png.resize(size);
    return png;
}

// Accepts only ASCII, which passes unchanged, and the Russian letters, each two bytes in UTF-8.
// Any other character would be read wrongly or give a wrong code.
std::string Cp1251(const char* utf8Cyrillic)
{
    // The bench text is written as \'hh escapes of Windows-1251, as Word writes Russian.
    std::string out;
    const std::string text = utf8Cyrillic;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // Joins the five low bits of the first byte with the six of the second. For К, bytes D0
        // 9A, this gives 0x41A, and the next step makes it 0x41A - 0x410 + 0xC0 = 0xCA, written
        // \'ca. Ё and ё lie outside the continuous run from А to я, so they have codes of their
        // own.
        const unsigned cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
        i += 2;
        unsigned byte = cp == 0x401 ? 0xA8 : cp == 0x451 ? 0xB8 : cp - 0x410 + 0xC0;
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\'%02x", byte);
        out += buffer;
    }
    return out;
}

std::string MakeDocument()
{
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman;}"
                      "{\\f1\\fswiss\\fcharset204 Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;"
                      "\\red0\\green112\\blue192;}{\\stylesheet{\\s0 Normal;}}{\\info{\\title Bench}}\n";
    std::vector<std::string> pictures;
    // Four pictures are encoded once and reused, so making the document stays cheap while the
    // reader still decodes one for every third question.
    for (int i = 0; i < 4; ++i)
        pictures.push_back(Hex(MakePng(i)));
    const std::string question = Cp1251("Какое из утверждений о движении тела, брошенного под углом к горизонту, верно ");
    const std::string answer = Cp1251("Скорость тела в верхней точке траектории равна горизонтальной составляющей");
    for (int q = 0; q < kQuestions; ++q) {
        rtf += "\\pard\\plain\\ql\\f0\\fs24 ? " + question + "{\\b\\f1\\fs28 " + std::to_string(q + 1) +
               "}{\\i\\cf3  (\\u1074\\'e2" + Cp1251("ариант") + ")}?\\par\n";
        // Holds for 167 of the 500 questions. The picture comes with a metafile alternative in
        // \nonshppict, which a reader that understands \shppict has to pass over.
        if (q % 3 == 0)
            rtf += "\\pard\\qc{\\*\\shppict{\\pict\\pngblip\\picw160\\pich120\\picwgoal2400\\pichgoal1800\n" +
                   pictures[static_cast<std::size_t>(q % 4)] + "}}{\\nonshppict{\\pict\\wmetafile8 0100}}\\par\n";
        // The first row merges its first two cells, yet still writes three \cell marks, the merged
        // one being empty. The second row has three plain cells.
        if (q % 10 == 0)
            rtf += "\\trowd\\trgaph108\\trbrdrt\\brdrs\\brdrw10\\clmgf\\cellx3000\\clmrg\\cellx6000\\cellx9000"
                   "\\pard\\intbl A\\cell\\cell B\\cell\\row\\trowd\\cellx3000\\cellx6000\\cellx9000"
                   "\\pard\\intbl{\\b 1}\\cell 2\\cell{\\cf2 3}\\cell\\row\\pard\n";
        // A plus marks a right answer and an equals sign a wrong one. The first is always right,
        // and in every fifth question the second is too: question 5 gives +, +, =, =.
        for (int a = 0; a < 4; ++a)
            rtf += std::string("\\pard\\plain\\f0\\fs24 ") + (a == 0 || (q % 5 == 0 && a == 1) ? "+" : "=") + " " +
                   answer + " {\\ul " + std::to_string(a) + "}\\par\n";
    }
    return rtf + "}";
}

// Owns a temporary folder for as long as the object lives. The process number in its name keeps
// benches running at the same time apart.
class BenchFolder {
public:
    BenchFolder() : path_(fs::temp_directory_path() / ("zelmora-import-bench-" + std::to_string(::getpid())))
    {
        fs::create_directories(path_);
    }
    ~BenchFolder()
    {
        // Errors go into this variable because a destructor must not throw; a folder that cannot
        // be removed is left behind.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Built on the first call and shared by both benches, so later calls cost nothing.
const std::string& Document()
{
    static const std::string document = MakeDocument();
    return document;
}

void BM_ReadRtf(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TRtfReader::Read(Document()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Document().size()));
}
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond);

// The whole import as the editor runs it: read, recognise, HTML through the filter, pictures stored.
void BM_ImportDocument(benchmark::State& state)
{
    RegisterQuestionKinds();
    BenchFolder folder;
    const fs::path source = folder.Path() / "questions.rtf";
    // The import starts from a path, so the document goes to disk first, and reading it back is
    // part of the measured time.
    std::FILE* out = std::fopen(source.c_str(), "wb");
    std::fwrite(Document().data(), 1, Document().size(), out);
    std::fclose(out);
    // A folder apart from the source file, since everything in it is deleted after each iteration
    // and questions.rtf must survive for the next.
    const fs::path pictures = folder.Path() / "pictures";
    fs::create_directories(pictures);
    for (auto _ : state) {
        auto questions = TQuestionRecognizer().Recognize(LoadImportSource(source));
        for (auto& question : questions)
            question.Checked = true;
        TTestDoc doc;
        const int added = ImportQuestions(
            doc, questions, [&](const TRichPicture& picture) { return SavePicture(picture, pictures); });
        // A short count turns the result into an error, so a fast run that lost questions cannot
        // pass for a good time.
        if (added != kQuestions)
            state.SkipWithError("not every question was imported");
        // Emptying the folder is not timed, and each import then starts without the pictures of
        // the one before.
        state.PauseTiming();
        for (const auto& entry : fs::directory_iterator(pictures))
            fs::remove(entry.path());
        state.ResumeTiming();
    }
    state.counters["document_MB"] = static_cast<double>(Document().size()) / 1e6;
}
BENCHMARK(BM_ImportDocument)->Unit(benchmark::kMillisecond);

}  // namespace
