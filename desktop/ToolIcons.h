#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

#include <string_view>

namespace zelmora::desktop {

// A command's picture by its icon name ("document-open", "edit-cut" ...): an icon of the free Adwaita
// theme built into the programs (its licence is icons/COPYING in the program folder), so that the tool
// bars look the same on every desktop. A name the programs do not carry is asked of the desktop's theme.
QIcon ToolIcon(std::string_view name);
// The resource that holds the picture `name` in `size` ("24x24" or "48x48").
QString ToolIconFile(std::string_view name, std::string_view size);
// The picture `name` in `size` as the tool bars show it while its command is enabled.
QImage ToolIconImage(std::string_view name, std::string_view size);

}  // namespace zelmora::desktop
