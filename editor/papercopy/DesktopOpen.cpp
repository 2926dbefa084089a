#include "editor/papercopy/DesktopOpen.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace zelmora::editor {

namespace {

// Whether the desktop names a program for any name of the file's type. Without xdg-mime the
// desktop's opener is all there is to ask.
bool DesktopHasProgramFor(const QString& file)
{
    const QString query = QStandardPaths::findExecutable("xdg-mime");
    if (query.isEmpty())
        return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    QStringList names = type.aliases();
    names.prepend(type.name());
    for (const QString& name : names) {
        QProcess process;
        process.start(query, {"query", "default", name});
        if (process.waitForFinished(10000) && process.exitCode() == 0 &&
            !process.readAllStandardOutput().trimmed().isEmpty())
            return true;
    }
    return false;
}

}  // namespace

bool OpenWithDesktopProgram(const std::filesystem::path& file)
{
    const QString path = QString::fromStdString(file.string());
    return DesktopHasProgramFor(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace zelmora::editor
