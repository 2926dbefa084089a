/*
 * Shows the window if need be, grabs its picture and writes it as a PNG into the screenshots
 * folder. A failure is recorded on the running Qt test without leaving the function, so the path
 * is returned either way.
 */
#include "desktop/testing/WindowPng.h"

#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace zelmora::desktop::testing {

QString SaveWindowPng(QWidget& window, const QString& name)
{
    if (!window.isVisible()) {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            QTest::qFail("the window was never shown", __FILE__, __LINE__);
    }
    QDir().mkpath(ZELMORA_WINDOW_SHOTS_DIR);
    const QString file = QString(ZELMORA_WINDOW_SHOTS_DIR) + "/" + name + ".png";
    const QPixmap picture = window.grab();
    if (picture.isNull() || !picture.save(file, "PNG"))
        QTest::qFail(qPrintable("cannot save the picture '" + file + "'"), __FILE__, __LINE__);
    return file;
}

}  // namespace zelmora::desktop::testing
