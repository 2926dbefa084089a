#pragma once

#include "editor/dialogs/SelectFont.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace zelmora::editor::testing {

template <typename T>
T* Find(QWidget& window, const char* name)
{
    T* widget = window.findChild<T*>(name);
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

inline void Press(QWidget& window, const char* button)
{
    QTest::mouseClick(Find<QPushButton>(window, button), Qt::LeftButton);
}

// Runs `user` once the dialog's modal loop has begun; the user must close the dialog, and a failed
// check inside closes it so the test cannot hang.
inline void WhenShown(QDialog& dialog, std::function<void()> user)
{
    QTimer::singleShot(0, &dialog, [&dialog, user] {
        user();
        if (dialog.isVisible())
            dialog.reject();
    });
}

// Types any text, Cyrillic included, a key press per character.
inline void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace zelmora::editor::testing

namespace zelmora::editor {

// How QCOMPARE prints a font choice: "name/size/#colour/bold italic underline", "-" for unset.
inline char* toString(const TFontChoice& choice)
{
    const auto flag = [](std::optional<bool> on) { return !on ? QString("-") : *on ? QString("1") : QString("0"); };
    const QString text = QString("%1/%2/%3/%4%5%6")
                             .arg(choice.Name ? QString::fromStdString(*choice.Name) : "-")
                             .arg(choice.Size ? QString::fromStdString(*choice.Size) : "-")
                             .arg(choice.Color ? QString::number(*choice.Color, 16) : "-")
                             .arg(flag(choice.Bold), flag(choice.Italic), flag(choice.Underline));
    return qstrdup(text.toUtf8().constData());
}

}  // namespace zelmora::editor
