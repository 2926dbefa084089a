/*
 * Turns a caught exception into text for the user and puts it in a warning box with a single OK
 * button.
 */
#include "console/profiledlgs/ProfileDialogSteps.h"

#include "desktop/Dialogs.h"
#include "platform/FileCause.h"

#include <QMessageBox>

namespace zelmora::console {

void ShowProfileFailure(QDialog& dialog, const std::exception& failure)
{
    desktop::TDialogs::Instance().Message(&dialog, dialog.windowTitle(), QString::fromStdString(UserText(failure)),
                                          QMessageBox::Ok, QMessageBox::Warning);
}

}  // namespace zelmora::console
