/*
 * Turns filter strings of description and pattern pairs into Qt's form and asks the user for a
 * file name with them. ShowFileDialog packs its arguments into one request, sends the filter
 * through ConvertFileFilter and leaves the asking to the shared TDialogs instance. FilterSuffix
 * goes the other way, reading an extension out of a finished Qt entry. Both directions split
 * patterns with NormalisedPatterns, so they agree on separators.
 */
#include "desktop/FileDialog.h"

#include "desktop/Dialogs.h"

#include <QStringList>

namespace zelmora::desktop {

namespace {

// Semicolons and runs of spaces both separate patterns: "*.rtf; *.doc" becomes "*.rtf *.doc", and
// a string of separators alone becomes empty.
QString NormalisedPatterns(const QString& patterns)
{
    QStringList parts = QString(patterns).replace(';', ' ').split(' ', Qt::SkipEmptyParts);
    return parts.join(' ');
}

QString QtFilterEntry(const QString& description, const QString& patterns)
{
    const QString qtPatterns = NormalisedPatterns(patterns);
    if (qtPatterns.isEmpty())
        return description;
    QString text = description.trimmed();
    // Qt reads the patterns from the bracket that ends the entry, so one already there is either
    // the same list (kept once) or only part of the description.
    if (text.endsWith(')')) {
        const qsizetype open = text.lastIndexOf('(');
        // The length leaves out both brackets. The lists are compared in normalised form, so "RTF
        // (*.rtf;*.doc)" with "*.rtf;*.doc" ends as "RTF (*.rtf *.doc)" instead of naming them
        // twice.
        if (open >= 0 && NormalisedPatterns(text.mid(open + 1, text.size() - open - 2)) == qtPatterns)
            return text.left(open).trimmed() + " (" + qtPatterns + ")";
    }
    if (text.isEmpty())
        return "(" + qtPatterns + ")";
    return text + " (" + qtPatterns + ")";
}

}  // namespace

QString FilterSuffix(const QString& qtFilterEntry)
{
    const qsizetype close = qtFilterEntry.lastIndexOf(')');
    const qsizetype open = qtFilterEntry.lastIndexOf('(', close);
    if (open < 0 || close < 0)
        return {};
    // Splitting an empty string gives one empty part, so "()" fails the "*." test below and yields
    // no suffix.
    const QStringList patterns = NormalisedPatterns(qtFilterEntry.mid(open + 1, close - open - 1)).split(' ');
    const QString first = patterns.isEmpty() ? QString() : patterns.front();
    if (!first.startsWith("*."))
        return {};
    const QString suffix = first.mid(2);
    // "*.*" leaves "*" and "*.tar.gz" leaves "tar.gz"; both are turned down here.
    for (const QChar c : suffix)
        if (c == '*' || c == '?' || c == '[' || c == '.')
            return {};
    return suffix;
}

QString ConvertFileFilter(const QString& filter)
{
    if (filter.isEmpty())
        return {};
    const QStringList parts = filter.split('|');
    QStringList entries;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString patterns = i + 1 < parts.size() ? parts[i + 1] : QString();
        const QString entry = QtFilterEntry(parts[i], patterns);
        // A closing "|" makes an empty last part, which would otherwise add an empty entry after
        // ";;".
        if (!entry.isEmpty())
            entries.append(entry);
    }
    return entries.join(";;");
}

bool ShowFileDialog(QWidget* owner, const QString& defaultExt, const QString& filter, const QString& initialFolder,
                    const QString& title, QString& fileName, bool fileMustExist, bool overwritePrompt,
                    bool /*noChangeDir*/, bool open)
{
    TDialogs::FileRequest request;
    request.caption = title;
    request.folder = initialFolder;
    request.fileName = fileName;
    request.filter = ConvertFileFilter(filter);
    request.defaultSuffix = defaultExt.startsWith('.') ? defaultExt.mid(1) : defaultExt;
    request.open = open;
    request.mustExist = fileMustExist;
    request.promptOverwrite = overwritePrompt;
    const std::optional<QString> chosen = TDialogs::Instance().FileName(owner, request);
    if (!chosen)
        return false;
    fileName = *chosen;
    return true;
}

}  // namespace zelmora::desktop
