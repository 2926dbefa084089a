#include "editor/dialogs/FontLists.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>

namespace zelmora::editor {

namespace {

std::vector<int> WritingSystemCharsets(QFontDatabase::WritingSystem system)
{
    switch (system) {
    case QFontDatabase::Latin:
        return {0, 238, 186, 162};
    case QFontDatabase::Greek:
        return {161};
    case QFontDatabase::Cyrillic:
        return {204};
    case QFontDatabase::Hebrew:
        return {177};
    case QFontDatabase::Arabic:
        return {178};
    case QFontDatabase::Thai:
        return {222};
    case QFontDatabase::Japanese:
        return {128};
    case QFontDatabase::SimplifiedChinese:
        return {134};
    case QFontDatabase::TraditionalChinese:
        return {136};
    case QFontDatabase::Korean:
        return {129};
    case QFontDatabase::Symbol:
        return {kSymbolCharset};
    default:
        return {};
    }
}

QString FontFamilyName(const QString& family)
{
    // A family that several foundries make is listed once per foundry, as "C059 [UKWN]"; a document
    // names the family alone, which is what a browser and a word processor find.
    const qsizetype foundry = family.lastIndexOf(" [");
    return foundry > 0 && family.endsWith(']') ? family.left(foundry) : family;
}

}  // namespace

void FillFontNames(std::vector<std::string>& list)
{
    list.clear();
    for (const QString& family : QFontDatabase::families()) {
        // Private families are the platform's own user-interface fonts, not meant for documents.
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        const std::string name = FontFamilyName(family).toStdString();
        if (std::find(list.begin(), list.end(), name) == list.end())
            list.push_back(name);
    }
}

void FillFontSizes(std::vector<std::string>& list)
{
    for (int size = 1; size <= 7; ++size)
        list.push_back(std::to_string(size));
}

}  // namespace zelmora::editor

namespace zelmora::editor {

std::vector<TFontCharset> FontCharsets(const std::string& family)
{
    std::vector<TFontCharset> found;
    for (const QFontDatabase::WritingSystem system : QFontDatabase::writingSystems(QString::fromStdString(family))) {
        for (const int charset : WritingSystemCharsets(system))
            found.push_back({CharsetName(charset), charset});
    }
    return found;
}

}  // namespace zelmora::editor
