#include "desktop/DesktopApp.h"

#include "desktop/QtTextsLeftEnglish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zelmora::desktop {

bool InstallRussianTranslations(QCoreApplication& application)
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Asked after Qt's catalogue, which is installed last below: only what that one lacks comes from here.
    QCoreApplication::installTranslator(new TQtTextsLeftEnglish(&application));
    // Owned by the application, which keeps it installed for its whole life.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::Russian), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace zelmora::desktop
