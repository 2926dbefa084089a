/*
 * Writes a shell script named xdg-open into a temporary folder and puts that folder first on PATH,
 * so that a lookup by name finds it before the system's. Each run of the script appends its first
 * argument to a log beside it, which Opened reads back.
 */
#include "desktop/testing/DesktopBrowser.h"

#include <QFile>

#include <cstdlib>

namespace zelmora::desktop::testing {

TDesktopBrowser::TDesktopBrowser(int exitCode)
{
    const QString script = Program();
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write '%s'", qPrintable(script));
    const QString log = folder_.filePath("opened");
    file.write(QString("#!/bin/sh\n"
                       "echo \"$1\" >> '%1'\n"
                       "[ %2 -eq 0 ] || echo 'Running as root without --no-sandbox is not supported.' >&2\n"
                       "exit %2\n")
                   .arg(log)
                   .arg(exitCode)
                   .toUtf8());
    // Closing flushes the text, so that the script is whole before anything can run it.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const char* path = std::getenv("PATH");
    previousPath_ = path != nullptr ? path : "/usr/bin:/bin";
    ::setenv("PATH", (folder_.path().toStdString() + ":" + previousPath_).c_str(), 1);
}

TDesktopBrowser::~TDesktopBrowser() { ::setenv("PATH", previousPath_.c_str(), 1); }

QString TDesktopBrowser::Program() const { return folder_.filePath("xdg-open"); }

std::string TDesktopBrowser::Opened() const
{
    QFile file(folder_.filePath("opened"));
    // The log is made by the script's first run: no file means no address yet.
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

}  // namespace zelmora::desktop::testing
