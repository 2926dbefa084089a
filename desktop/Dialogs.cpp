/*
 * Shows message boxes and file dialogs, or answers them from two queues filled in advance. A
 * request is recorded first, then the front of its queue is taken if there is one, and only with
 * an empty queue is a real modal dialog built. Answers are used up in the order they were given.
 */
#include "desktop/Dialogs.h"

#include "desktop/FileDialog.h"
#include "desktop/FileDialogLook.h"

#include <QFileDialog>
#include <QTimer>

namespace zelmora::desktop {

namespace {

// Has to be called before exec(), whose event loop lets the timer fire. The dialog is the timer's
// context, so one closed in time takes the callback with it; `what` is captured by copy because
// the callback runs later.
void EndWhenUnanswered(QDialog& dialog, std::chrono::milliseconds limit, const QString& what)
{
    if (limit.count() > 0)
        QTimer::singleShot(limit, &dialog, [what] { qFatal("a dialog nobody answered: %s", qPrintable(what)); });
}

}  // namespace

TDialogs& TDialogs::Instance()
{
    static TDialogs instance;
    return instance;
}

QMessageBox::StandardButton TDialogs::Message(QWidget* parent, const QString& caption, const QString& text,
                                              QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                              QMessageBox::StandardButton defaultButton)
{
    asked_.append(caption + ": " + text);
    if (!answers_.empty()) {
        const QMessageBox::StandardButton answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    QMessageBox box(icon, caption, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    EndWhenUnanswered(box, unansweredLimit_, caption + ": " + text);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

std::optional<QString> TDialogs::FileName(QWidget* parent, const FileRequest& request)
{
    lastFileRequest_ = request;
    if (!fileNames_.empty()) {
        // The name is copied out before pop_front destroys the element it lives in.
        const bool chosen = fileNames_.front().has_value();
        const QString name = chosen ? *fileNames_.front() : QString();
        fileNames_.pop_front();
        if (!chosen)
            return std::nullopt;
        return name;
    }
    QFileDialog dialog(parent, request.caption, request.folder, request.filter);
    dialog.setObjectName("FileDialog");
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // ExistingFile makes the dialog insist on a file that is there; AnyFile also takes a new name,
    // which a save needs.
    dialog.setFileMode(request.open && request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.promptOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    // A name typed without an extension gets that of the chosen filter, as the desktop's own
    // dialogs do: "(*.rtf)" with "итоги" saves "итоги.rtf", not a file of the first filter's kind.
    if (!request.open && !request.filter.isEmpty()) {
        auto follow = [&dialog](const QString& filter) { dialog.setDefaultSuffix(FilterSuffix(filter)); };
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
        // filterSelected comes only when the user picks a filter, so the one shown at first is
        // applied by hand. In a save dialog with filters this replaces the request's
        // defaultSuffix.
        follow(dialog.selectedNameFilter());
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    DressFileDialog(dialog);
    EndWhenUnanswered(dialog, unansweredLimit_, request.caption);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

void TDialogs::SetNextAnswer(QMessageBox::StandardButton answer) { answers_.push_back(answer); }

void TDialogs::SetNextFileName(std::optional<QString> fileName) { fileNames_.push_back(std::move(fileName)); }

void TDialogs::ClearRecord()
{
    asked_.clear();
    lastFileRequest_.reset();
    answers_.clear();
    fileNames_.clear();
}

}  // namespace zelmora::desktop
