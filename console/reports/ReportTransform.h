#pragma once

#include "platform/XmlDocument.h"
#include "platform/XslStyle.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zelmora::console {

// What a report style sheet failing to run says to the user.
inline constexpr const char* kCannotApplyStyle = "Cannot Apply XSL stylesheet";

// The parameter lines "name=value" of the report settings as the style sheet receives them; a
// line without "=" is a parameter with an empty value.
xml::XslParams ParamsFromLines(const std::vector<std::string>& lines);

// Called for every <xsl:message>progress-inc</xsl:message>; false stops the transform.
using TProgressInc = std::function<bool()>;
// The same with the running transform, on the thread that runs it.
using TProgressHook = std::function<bool(xsltTransformContext& context)>;

// Runs a compiled report sheet over `doc` and gives its result tree. A failure raises
// Error(kCannotApplyStyle); so does a stop asked by `onProgress`.
xml::DocPtr RunReportStyle(xsltStylesheet* style, xmlDoc* doc, const xml::XslParams& params,
                           const TProgressHook& onProgress = {});
// A result tree as text, as the sheet's xsl:output asks for it.
std::string SaveReportOutput(xmlDoc* result, xsltStylesheet* style);
// Makes the relative references of a report page resolve against `baseFolder` through a <base>
// element in its head; a result without an <html> element raises the style sheet error the user sees.
void InsertPageBase(xmlDoc* result, const std::filesystem::path& baseFolder);

// Runs `styleFile` over `doc` and gives the output as the sheet's xsl:output asks for it. A
// failure raises Error(kCannotApplyStyle); so does a stop asked by `onProgressInc`, which the
// caller tells apart by its own cancel flag.
std::string ApplyReportStyle(xmlDoc* doc, const std::filesystem::path& styleFile, const xml::XslParams& params,
                             const TProgressInc& onProgressInc = {});

// The same for a report page: relative references of the HTML resolve against `baseFolder`
// through a <base> element in its head. Output without an <html> element raises the style
// sheet error the user sees.
std::string ApplyPageStyle(xmlDoc* doc, const std::filesystem::path& styleFile, const xml::XslParams& params,
                           const std::filesystem::path& baseFolder, const TProgressInc& onProgressInc = {});

// The file URL of a folder, with its trailing slash, for <base href>.
std::string FolderUrl(const std::filesystem::path& folder);

// Makes every relative `src` attribute of the document an absolute file URL inside `folder`;
// URLs with a scheme (data:, http:, file:) and absolute paths stay as they are.
void PrefixPictureSources(xmlDoc* doc, const std::filesystem::path& folder);

}  // namespace zelmora::console
