#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/ProgramStart.h"

#include "desktop/Dialogs.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace zelmora::desktop::testing {

namespace {

void PrepareHomeAndDisplay()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Lives until the program ends, and is removed then.
    static const auto home = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zelmora-window-test-XXXXXX");
    const QByteArray root = QFile::encodeName(home->path());
    ::setenv("HOME", root.constData(), 1);
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QByteArray folder = root + "/" + name;
        QDir().mkpath(QString::fromLocal8Bit(folder));
        QFile::setPermissions(QString::fromLocal8Bit(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ::setenv(name, folder.constData(), 1);
    }
    // A window test that opens a dialog it did not answer ends with that dialog's text at once
    // rather than at the test runner's time limit.
    TDialogs::Instance().SetUnansweredLimit(std::chrono::seconds(60));
}

}  // namespace

void PrepareOffscreenEnvironment()
{
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox", 1);
    PrepareHomeAndDisplay();
}

void PrepareOffscreenEnvironmentLeavingTheSandbox()
{
    ::unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 1);
    PrepareHomeAndDisplay();
}

}  // namespace zelmora::desktop::testing
