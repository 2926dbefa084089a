#pragma once

#include <memory>

class QApplication;

namespace zelmora::desktop {

// Lets the web views start under the account at hand; call before the application is made.
// Chromium's sandbox refuses to run as root, and the browser process then takes the whole program
// down without a word at its first web view; root is how many schools run the programs, so as
// root (and only then) the views run without it, through QtWebEngine's own switch.
void PrepareWebViews();

// The start both desktop programs share: the web views readied, the application made with the
// Russian texts of Qt's dialogs. The caller runs its event loop.
std::unique_ptr<QApplication> MakeDesktopApplication(int& argc, char** argv);

}  // namespace zelmora::desktop
