#pragma once

#include <QTemporaryDir>

#include <string>

namespace zelmora::desktop::testing {

// Stands in for the desktop's browser opener (xdg-open) on PATH for its life: a script that notes
// each address it is given and ends as it is told, by default as xdg-open does when the browser
// refuses to start (chromium under root: "Running as root without --no-sandbox is not supported").
class TDesktopBrowser {
public:
    explicit TDesktopBrowser(int exitCode = 1);
    TDesktopBrowser(const TDesktopBrowser&) = delete;
    TDesktopBrowser& operator=(const TDesktopBrowser&) = delete;
    ~TDesktopBrowser();

    // The script's path, and the addresses it was given, one a line.
    QString Program() const;
    std::string Opened() const;

private:
    QTemporaryDir folder_;
    std::string previousPath_;
};

}  // namespace zelmora::desktop::testing
