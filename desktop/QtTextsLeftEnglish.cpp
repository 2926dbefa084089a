/*
 * Looks up Russian texts in a small fixed table by a linear search, where the context and the
 * source text must both match exactly.
 */
#include "desktop/QtTextsLeftEnglish.h"

#include <array>
#include <cstring>

namespace zelmora::desktop {

namespace {

struct TText {
    const char* Context;
    const char* Source;
    const char* Russian;
};

// "%1" has to stay in the Russian text, as Qt puts the extension there after the lookup.
constexpr std::array<TText, 6> kTexts = {{
    {"QAbstractFileIconProvider", "Folder", "Папка"},
    {"QAbstractFileIconProvider", "File", "Файл"},
    {"QAbstractFileIconProvider", "%1 File", "Файл %1"},
    {"QAbstractFileIconProvider", "Drive", "Диск"},
    {"QAbstractFileIconProvider", "Alias", "Псевдоним"},
    {"QAbstractFileIconProvider", "Shortcut", "Ярлык"},
}};

}  // namespace

QString TQtTextsLeftEnglish::translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                                       int /*n*/) const
{
    if (context == nullptr || sourceText == nullptr)
        return {};
    for (const TText& text : kTexts)
        if (std::strcmp(context, text.Context) == 0 && std::strcmp(sourceText, text.Source) == 0)
            return QString::fromUtf8(text.Russian);
    // A null string tells Qt that this translator has no such text, so it goes on to the next one
    // installed.
    return {};
}

}  // namespace zelmora::desktop
