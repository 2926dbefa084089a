#include "desktop/testing/WidgetDriving.h"

#include <QTest>
#include <QTimer>

namespace zelmora::desktop::testing {

void WhenShown(QDialog& dialog, std::function<void()> user)
{
    QTimer::singleShot(0, &dialog, [&dialog, user] {
        user();
        if (dialog.isVisible())
            dialog.reject();
    });
}

void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace zelmora::desktop::testing
