#include "desktop/ToolIcons.h"

#include <QFile>

// The pictures are compiled into this library; naming their resource here links them into the programs.
static void LoadToolIcons()
{
    Q_INIT_RESOURCE(tool_icons);
}

namespace zelmora::desktop {

namespace {

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

QString ToolIconFile(std::string_view name, std::string_view size)
{
    return ":/icons/" + Q(size) + "/" + Q(name) + ".png";
}

QIcon ToolIcon(std::string_view name)
{
    static const bool loaded = (LoadToolIcons(), true);
    (void)loaded;
    QIcon icon;
    for (const char* size : {"24x24", "48x48"})
        if (const QString file = ToolIconFile(name, size); QFile::exists(file))
            icon.addFile(file);
    return icon.isNull() ? QIcon::fromTheme(Q(name)) : icon;
}

}  // namespace zelmora::desktop
