#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <functional>

namespace zelmora::desktop::testing {

// The child widget of that object name; a missing one ends the test program, naming it.
template <class T>
T* Find(QWidget& window, const char* name)
{
    T* widget = window.findChild<T*>(name);
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// Runs `user` once the dialog's modal loop has begun; the user must close the dialog, and a failed
// check inside closes it so the test cannot hang.
void WhenShown(QDialog& dialog, std::function<void()> user);

// Types any text, Cyrillic included, a key press per character.
void Type(QWidget* widget, const QString& text);

}  // namespace zelmora::desktop::testing
