#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <optional>

class QWidget;

namespace zelmora::desktop {

// Every message box and file dialog of the desktop programs goes through here, so that a test can
// answer them in advance and no test ever blocks on a modal window:
//
//   TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
//   window.SaveActn->trigger();                 // asks "Сохранить изменения?" and gets Yes
//
// An answer given in advance is taken by the next dialog of its kind; without one the real dialog
// is shown. The one instance lives for the whole program; the user-interface thread only.
class TDialogs {
public:
    static TDialogs& Instance();

    TDialogs(const TDialogs&) = delete;
    TDialogs& operator=(const TDialogs&) = delete;

    // A message box with the given caption, text, buttons and icon; the button pressed.
    QMessageBox::StandardButton Message(QWidget* parent, const QString& caption, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::Icon icon = QMessageBox::Information,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // The file chosen in an open or save dialog, or nothing when the user cancels. `filter` is in
    // Qt's form ("Файлы RTF (*.rtf);;Все файлы (*)").
    struct FileRequest {
        QString caption;
        QString folder;     // empty: Qt's choice
        QString fileName;   // proposed name
        QString filter;
        QString defaultSuffix;
        bool open = true;
        bool mustExist = true;        // open only
        bool promptOverwrite = true;  // save only
    };
    std::optional<QString> FileName(QWidget* parent, const FileRequest& request);

    // Test hooks: the next message box answers `answer`, the next file dialog `fileName` (an empty
    // optional answers with cancel). What each dialog was asked is recorded.
    void SetNextAnswer(QMessageBox::StandardButton answer);
    void SetNextFileName(std::optional<QString> fileName);
    bool HasPendingAnswers() const { return !answers_.empty() || !fileNames_.empty(); }
    // The "caption: text" of every message box asked for, and the last file request.
    const QStringList& AskedMessages() const { return asked_; }
    const std::optional<FileRequest>& LastFileRequest() const { return lastFileRequest_; }
    void ClearRecord();
    // A test program that meets a real dialog nobody answers ends with the dialog's text after
    // `limit`, instead of waiting for a click that never comes; zero waits as long as it takes.
    void SetUnansweredLimit(std::chrono::milliseconds limit) { unansweredLimit_ = limit; }

private:
    TDialogs() = default;

    std::deque<QMessageBox::StandardButton> answers_;
    std::deque<std::optional<QString>> fileNames_;
    QStringList asked_;
    std::optional<FileRequest> lastFileRequest_;
    std::chrono::milliseconds unansweredLimit_{0};
};

}  // namespace zelmora::desktop
