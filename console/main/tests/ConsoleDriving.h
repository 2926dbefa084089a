#pragma once

#include "console/main/Form1.h"
#include "desktop/testing/WidgetDriving.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>

class QAction;
class QLineEdit;
class QTreeView;
class QTreeWidget;
class QWidget;

namespace zelmora::console::testing {

// The road tests answer the console's dialogs with the kit's answer.
using TAnswer = desktop::testing::TModalAnswer;

void Press(QWidget& window, const char* button);
void PressOk(QDialog& dialog);
void Retype(QLineEdit* edit, const QString& text);
QStringList Captions(QTreeWidget& list);
void SelectOnly(QTreeWidget& list, const QString& caption);

// A test imported from its file in the test dialog: the name the file gives it, the name it gets,
// its profiles and the group it is appointed to (none: no profiles and no participants either).
struct TTestEntry {
    QString Name;
    std::filesystem::path File;
    QString NameInFile;
    QString MarkProfile;
    QString ViewProfile;
    QString Participants;
};

// An administrator at the console's main window: opens sections with a click on the tree, picks
// rows, runs commands and fills their dialogs as a person would. Pictures of the windows are named
// `<prefix>-<what>`.
class TConsoleDriver {
public:
    TConsoleDriver(TForm1& form, QString picturePrefix);

    TForm1& Frm() { return form_; }
    QTreeView& List();
    QAction& Action(const char* name);

    QStringList Column(int column);
    void Open(const QString& node);
    void ClickRow(const QString& caption);
    // A command that opens a dialog, answered by `user`.
    void Run(const char* action, const char* dialog, std::function<void(QDialog&)> user);
    void DeleteRow(const QString& caption);
    // Each column of a fixed width shows every text of its rows whole.
    void ExpectReadableColumns();
    // The main window's picture, once its columns are checked.
    void Picture(const QString& name);
    QString PictureName(const QString& what) const { return prefix_ + "-" + what; }

    void AddGroup(const QString& name, const QString& notes, bool picture);
    void AddUser(const QString& last, const QString& first, const QString& login, const QString& group,
                 const QString& password, bool picture);
    // Marks 5, 4 and 3 from 85, 70 and 50 per cent, below them `lowest`.
    void AddMarkProfile(const QString& name, const QString& lowest, bool picture);
    // `runMode` is the position of the display mode in the dialog's list.
    void AddViewProfile(const QString& name, int runMode, bool picture);
    void AddTest(const TTestEntry& test, bool picture);

private:
    TForm1& form_;
    QString prefix_;
};

}  // namespace zelmora::console::testing
