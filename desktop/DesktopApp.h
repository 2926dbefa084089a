#pragma once

class QCoreApplication;

namespace zelmora::desktop {

// Gives Qt's own dialogs and buttons ("Отмена", "Открыть" ...) their Russian texts from the
// system's Qt translations. False when no translation could be loaded; the texts then stay English.
bool InstallRussianTranslations(QCoreApplication& application);

}  // namespace zelmora::desktop
