/*
 * Reads a text or RTF file whole into memory and turns it into rich-text data. The extension alone
 * picks the reader. RTF bytes go to TRtfReader, while plain text is first brought to UTF-8 and
 * then cut into lines, which are added with one common style.
 */
#include "editor/import/ImportSource.h"

#include "editor/import/CodePages.h"
#include "editor/import/RtfReader.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/Utf8Text.h"

#include <fstream>
#include <sstream>

namespace zelmora {

namespace {

// Surrogate pairs are joined: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = U+1F600. A lone
// surrogate becomes U+FFFD, and an odd last byte is dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        char32_t unit = bigEndian ? (a << 8 | b) : (b << 8 | a);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const auto c = static_cast<unsigned char>(bytes[i + 2]);
            const auto d = static_cast<unsigned char>(bytes[i + 3]);
            const char32_t low = bigEndian ? (c << 8 | d) : (d << 8 | c);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF)
            unit = 0xFFFD;
        AppendUtf8(out, unit);
    }
    return out;
}

}  // namespace

TRichData ReadPlainText(std::string_view bytes)
{
    std::string text;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        text = bytes.substr(3);
        // The mark settles the encoding, so damaged text is still decoded as UTF-8 and does not
        // fall through to 1251.
        if (!IsValidUtf8(text)) {
            std::string repaired;
            TCodePages().Decode(65001, text, repaired);
            text = std::move(repaired);
        }
    } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        text = Utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE');
    } else if (IsValidUtf8(bytes)) {
        text = bytes;
    } else {
        TCodePages().Decode(1251, bytes, text);
    }

    // Plain text has no formatting of its own: the runs take the editor's usual type.
    TRichTextStyle style;
    style.FontName = "Times New Roman";
    TRichData data;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Blank lines add nothing to the data.
        if (!line.empty())
            data.AddText(std::move(line), style, kParaLeft);
        // A CR LF pair counts as one break: in "a\r\nb" `end` moves from 1 to 2 and the next line
        // starts at 3.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return data;
}

TRichData LoadImportSource(const std::filesystem::path& file)
{
    const std::string extension = LowerText(file.extension().string());
    if (extension != ".rtf" && extension != ".txt")
        return {};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The test is on `in`: copying an empty file sets the fail bit of `bytes` alone, so an empty
    // .txt gives empty data and no error.
    if (!in || in.bad())
        throw Error("cannot read file '" + file.string() + "'");
    if (extension == ".txt")
        return ReadPlainText(bytes.view());
    try {
        return TRtfReader::Read(bytes.view());
    } catch (const Error& error) {
        throw Error("cannot read RTF file '" + file.string() + "': " + error.what());
    }
}

}  // namespace zelmora
