/*
 * Plays the user in widget tests: answers modal dialogs, types text and drags rows. The dialog
 * helpers work through timers, because a modal exec blocks the test's own code while its event
 * loop still delivers timeouts; they must be set up before the dialog runs.
 */
#include "desktop/testing/WidgetDriving.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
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

TModalAnswer::TModalAnswer(const char* name, std::function<void(QDialog&)> user)
{
    QObject::connect(&timer_, &QTimer::timeout, [this, name = QString(name), user = std::move(user)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog->objectName() != name)
            return;
        // Stopped before `user` runs: if that starts an event loop of its own, a further timeout
        // would answer the same dialog again.
        timer_.stop();
        answered_ = true;
        user(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    // The dialog may not exist yet, so the active modal widget is looked at every 5 ms and matched
    // by its object name.
    timer_.start(5);
}

QLineEdit* OpenRowEditor(const QAbstractItemView& list)
{
    for (QLineEdit* editor : list.findChildren<QLineEdit*>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void DragRow(QAbstractItemView& list, int from, int to)
{
    const auto centre = [&list](int row) { return list.visualRect(list.model()->index(row, 0)).center(); };
    const QPoint start = centre(from);
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, start);
    // Past the drag distance first, then over the target row.
    QTest::mouseMove(list.viewport(), start + QPoint(0, QApplication::startDragDistance() + 2));
    QTest::mouseMove(list.viewport(), centre(to));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, centre(to));
}

}  // namespace zelmora::desktop::testing
