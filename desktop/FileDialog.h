#pragma once

#include <QString>

class QWidget;

namespace zelmora::desktop {

// The callers write file filters as "description|pattern|description|pattern", patterns of one pair
// joined by ";" ("Файлы RTF (*.rtf)|*.rtf"); this gives Qt's "Файлы RTF (*.rtf);;..." form. A
// description that already names its patterns in brackets is kept as it is.
QString ConvertFileFilter(const QString& filter);

// The extension a name without one gets when this entry of a Qt filter is chosen: that of its first
// pattern ("Файлы RTF (*.rtf *.doc)" gives "rtf"); none for a pattern without a plain extension
// ("Все файлы (*)").
QString FilterSuffix(const QString& qtFilterEntry);

// The open (`open`) or save dialog through TDialogs; true and `fileName` set when the user chooses a
// file, false with `fileName` unchanged on cancel. An empty folder or title leaves Qt's choice. Qt's
// dialog never changes the process's current folder, so `noChangeDir` holds whatever it is.
bool ShowFileDialog(QWidget* owner, const QString& defaultExt, const QString& filter, const QString& initialFolder,
                    const QString& title, QString& fileName, bool fileMustExist, bool overwritePrompt,
                    bool noChangeDir, bool open);

}  // namespace zelmora::desktop
