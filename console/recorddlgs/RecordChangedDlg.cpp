/*
 * Turns a refused save into a question: the text carried by ERecordChanged is followed by a fixed
 * prompt, and the answer picks which of the caller's two callbacks runs.
 */
#include "console/recorddlgs/RecordChangedDlg.h"

#include "desktop/Dialogs.h"

#include <QWidget>

namespace zelmora::console {

namespace {

constexpr const char* kQuestion =
    "\r\n\r\nПоказать запись такой, какая она сейчас? Ваши изменения в этом окне будут потеряны.\r\n"
    "«Нет» — вернуться к своим изменениям: следующее «OK» запишет их поверх.";

}  // namespace

bool SaveOrOfferReload(QWidget* dialog, const std::function<void()>& save, const std::function<void()>& reload,
                       const std::function<void(const ERecordChanged&)>& keep)
{
    try {
        save();
        return true;
    } catch (const ERecordChanged& changed) {
        // A null `dialog` gives an empty caption.
        const QString caption = dialog ? dialog->windowTitle() : QString();
        const auto answer = desktop::TDialogs::Instance().Message(
            dialog, caption, QString::fromUtf8(changed.what()) + QString::fromUtf8(kQuestion),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QMessageBox::Yes);
        // Anything but Yes goes to `keep`, so the input is given up only on a Yes, which is also
        // the default button.
        if (answer == QMessageBox::Yes)
            reload();
        else
            keep(changed);
        return false;
    }
}

}  // namespace zelmora::console
