#include "editor/dialogs/FontLists.h"

#include <QFontDatabase>
#include <QStringList>

namespace zelmora::editor {

void FillFontNames(std::vector<std::string>& list)
{
    list.clear();
    for (const QString& family : QFontDatabase::families()) {
        // Private families are the platform's own user-interface fonts, not meant for documents.
        if (!QFontDatabase::isPrivateFamily(family))
            list.push_back(family.toStdString());
    }
}

void FillFontSizes(std::vector<std::string>& list)
{
    for (int size = 1; size <= 7; ++size)
        list.push_back(std::to_string(size));
}

}  // namespace zelmora::editor
