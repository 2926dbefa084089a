#pragma once

#include <QTranslator>

namespace zelmora::desktop {

// The Russian texts of Qt's own windows that the system's Qt translations lack: the kinds of entries
// of the file dialog ("Folder", "xtf File" ...), whose strings moved to a context the Russian
// catalogue of Qt 6.4 does not have yet. Installed after Qt's catalogue, so that one wins where it
// has a text.
class TQtTextsLeftEnglish : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
};

}  // namespace zelmora::desktop
