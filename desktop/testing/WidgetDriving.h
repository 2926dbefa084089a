#pragma once

#include <QDialog>
#include <QTimer>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <functional>

class QAbstractItemView;
class QLineEdit;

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

// Answers the modal dialog of that object name once it is up, with `user`, which presses its OK or
// Cancel; a dialog left open is rejected so that the test cannot hang. The dialog need not exist yet
// when the answer is set up: the programs make theirs inside the command under test.
class TModalAnswer {
public:
    TModalAnswer(const char* name, std::function<void(QDialog&)> user);

    bool Answered() const { return answered_; }

private:
    QTimer timer_;
    bool answered_ = false;
};

// The row editor open now in `list`, or null; a closed one may linger hidden until it is deleted.
QLineEdit* OpenRowEditor(const QAbstractItemView& list);

// Types any text, Cyrillic included, a key press per character.
void Type(QWidget* widget, const QString& text);

// Drags row `from` of the list onto row `to` with the mouse: press, move, release.
void DragRow(QAbstractItemView& list, int from, int to);

}  // namespace zelmora::desktop::testing
