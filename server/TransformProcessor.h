#pragma once

#include "platform/XmlDocument.h"
#include "profiles/ViewProfile.h"
#include "server/FolderWatch.h"
#include "server/TransformWatchdog.h"

#include <libxslt/security.h>
#include <libxslt/xsltInternals.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

// Bounds of one transformation, so that no style sheet keeps a serving thread busy for long.
struct TTransformLimits {
    // Nested template calls. The default style's text templates recurse once per character, and a
    // serving thread's stack holds this many levels with room to spare.
    int templateDepth = 3000;
    // Variables and parameters alive at once.
    int templateVars = 15000;
    // XPath steps of the whole transformation (0: no limit), a few seconds' work: a report takes
    // some 30,000 per question.
    unsigned long xpathOperations = 50'000'000;
    std::chrono::milliseconds timeBudget{10'000};
};

// Turns the server's page documents (root `tc-out`) into HTML through an XSL style sheet.
//
// Each style sheet is compiled once and reused until one of its files (the sheet or a sheet it
// includes or imports) changes its modification time or size. The files are looked at when their
// folders report a change and at least once a second, not on every page. A compiled sheet is shared and
// never changed after compiling, so pages may be rendered on several threads at once. A sheet may
// read files of its own folder (document()) and nothing else: no other file, no network, no
// writing, since the page carries the examinee's data. Every transformation is bounded (see
// TTransformLimits); one that reaches a bound fails.
class TTransformProcessor {
public:
    explicit TTransformProcessor(TTransformLimits limits = {});
    TTransformProcessor(const TTransformProcessor&) = delete;
    TTransformProcessor& operator=(const TTransformProcessor&) = delete;
    ~TTransformProcessor();

    // An empty page document: the declaration and the root `tc-out`.
    static xml::DocPtr NewPage();

    // The response body: the style sheet's HTML of `page`, UTF-8, lines ended by CR LF. Every
    // parameter arrives as a string, whatever quotes it holds. A missing style file raises Error
    // "Не найдена таблица стилей", one that does not compile or apply, or reaches a bound, "Cannot
    // Apply XSL stylesheet".
    std::string ApplyStyle(const std::filesystem::path& styleFile, xmlDoc* page, const TXslParams& params = {});

    // The test and report pages: RewriteSrc, then ApplyStyle with the parameters.
    std::string Transform(const std::filesystem::path& styleFile, xmlDoc* page, std::string_view pathPrefix,
                          const TXslParams& params);

    // Points every `src` attribute of the page at the test's folder: prefix + "\" + old value,
    // percent-encoded byte by byte (see EncodePicturePath).
    static void RewriteSrc(xmlDoc* page, std::string_view pathPrefix);
    // Bytes below 32 or above 127 and the characters * # % < > + [ ] and space become "%XX"
    // (upper-case hexadecimal); every other byte stays, "/" and "\" included.
    static std::string EncodePicturePath(std::string_view text);
    // The path prefix of the pictures of a test folder in the test storage.
    static std::string CachePrefix(std::string_view testFolder) { return "/cache/" + std::string(testFolder); }

    // The compiled style sheet of a file, compiled now when it is new or has changed.
    std::shared_ptr<xsltStylesheet> CompiledStyle(const std::filesystem::path& styleFile);

private:
    // The identity of one file of a style sheet: when any of them changes, the sheet is compiled again.
    struct FileStamp {
        std::filesystem::path file;
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
    };
    // What a page needs of a sheet: the sheet and the folder whose files document() may read.
    struct Sheet {
        std::shared_ptr<xsltStylesheet> style;
        std::shared_ptr<const std::filesystem::path> folder;
    };
    struct CompiledEntry {
        Sheet sheet;
        std::vector<FileStamp> files;
        // When the files were last found unchanged.
        std::chrono::steady_clock::time_point checked;
    };

    Sheet CurrentSheet(const std::filesystem::path& styleFile);
    static std::shared_ptr<xsltStylesheet> Compile(const std::filesystem::path& styleFile);
    static std::vector<FileStamp> StampsOf(const xsltStylesheet& style);
    static bool Unchanged(const std::vector<FileStamp>& files);
    void WatchFolders(const std::vector<FileStamp>& files);
    // The serialised result, UTF-8 with CR LF line ends.
    static std::string GetHtml(xmlDoc* result, xsltStylesheet* style);

    std::mutex mutex_;
    std::map<std::filesystem::path, CompiledEntry> styles_;
    FolderWatch watch_;
    // Shared by every transformation; never changed after construction.
    xsltSecurityPrefs* security_;
    const TTransformLimits limits_;
    TTransformWatchdog watchdog_;
};

}  // namespace zelmora
