/*
 * Writes window placement, toolbar state and column widths to the layout file and applies them
 * again later. Every save and restore opens the file anew through IniFile, so the object itself
 * holds nothing but the path. The saves make the file's folder first and end with Save(). Restores
 * leave alone whatever has no usable stored value.
 */
#include "desktop/WindowLayout.h"

#include "platform/IniFile.h"

#include <QByteArray>
#include <QHeaderView>
#include <QMainWindow>
#include <QWidget>

#include <utility>

namespace zelmora::desktop {

namespace {

constexpr std::string_view kToolbarsKey = "State";

// Toolbar state has a section of its own beside the window's: "Main" keeps it under "Main_".
std::string ToolbarSection(std::string_view section)
{
    return std::string(section) + "_";
}

// The number is the header's logical index, so a width stays with its column when the user drags
// columns into another order.
std::string ColumnKey(int column)
{
    return "Col" + std::to_string(column) + "_w";
}

// Columns that follow their contents or the view's width keep no width of their own.
bool SizesItself(const QHeaderView& header, int column)
{
    const QHeaderView::ResizeMode mode = header.sectionResizeMode(column);
    return mode == QHeaderView::ResizeToContents || mode == QHeaderView::Stretch;
}

// A failure is not reported here, and the error code keeps it from throwing.
void MakeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
}

}  // namespace

TWindowLayout::TWindowLayout(std::filesystem::path layoutFile) : layoutFile_(std::move(layoutFile)) {}

void TWindowLayout::RestoreFormPlacement(QWidget& form, std::string_view section, bool restorePosition) const
{
    const IniFile ini(layoutFile_);
    // -1 stands for a missing value. Position and size are applied as pairs, so a lone left or
    // height changes nothing.
    const int left = ini.ReadInteger(section, "left", -1);
    const int top = ini.ReadInteger(section, "top", -1);
    const int height = ini.ReadInteger(section, "height", -1);
    const int width = ini.ReadInteger(section, "width", -1);
    if (ini.ReadBool(section, "maximized", false)) {
        form.setWindowState(form.windowState() | Qt::WindowMaximized);
    } else {
        // Clears just the maximized bit and keeps the window's other states.
        form.setWindowState(form.windowState() & ~Qt::WindowMaximized);
        if (restorePosition && left != -1 && top != -1)
            form.move(left, top);
        if (height != -1 && width != -1)
            form.resize(width, height);
    }
    if (auto* mainWindow = qobject_cast<QMainWindow*>(&form)) {
        const std::string state = ini.ReadString(ToolbarSection(section), kToolbarsKey, "");
        // The state is binary, hence Base64 in a text file. Qt matches toolbars and docks by
        // object name, so they must exist and be named before this call.
        if (!state.empty())
            mainWindow->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)));
    }
}

void TWindowLayout::SaveFormPlacement(const QWidget& form, std::string_view section) const
{
    MakeFolder(layoutFile_.parent_path());
    IniFile ini(layoutFile_);
    // The normal geometry, so that a maximized window comes back to its size when restored.
    const QRect normal = form.isMaximized() ? form.normalGeometry() : form.geometry();
    // left and top are where the window manager's frame stands, as a restore's move() places the
    // window; the client area stands below the title bar and inside the border.
    const QPoint frameOffset = form.geometry().topLeft() - form.frameGeometry().topLeft();
    // With the client area at 208, 130 and the frame at 200, 100, the offset is 8, 30, so 200 and
    // 100 are stored.
    ini.WriteInteger(section, "left", normal.left() - frameOffset.x());
    ini.WriteInteger(section, "top", normal.top() - frameOffset.y());
    ini.WriteInteger(section, "height", normal.height());
    ini.WriteInteger(section, "width", normal.width());
    ini.WriteBool(section, "maximized", form.isMaximized());
    if (const auto* mainWindow = qobject_cast<const QMainWindow*>(&form))
        ini.WriteString(ToolbarSection(section), kToolbarsKey, mainWindow->saveState().toBase64().toStdString());
    ini.Save();
}

void TWindowLayout::RestoreColumnWidths(QHeaderView& header, std::string_view section) const
{
    const IniFile ini(layoutFile_);
    // Goes by the header's present columns and resize modes, so the model and the modes must be
    // set before the call.
    for (int column = 0; column < header.count(); ++column) {
        if (SizesItself(header, column))
            continue;
        const int width = ini.ReadInteger(section, ColumnKey(column), -1);
        // A hidden column reports size 0 and is saved so; skipping it here leaves the column the
        // width it has.
        if (width > 0)
            header.resizeSection(column, width);
    }
}

void TWindowLayout::SaveColumnWidths(const QHeaderView& header, std::string_view section) const
{
    MakeFolder(layoutFile_.parent_path());
    IniFile ini(layoutFile_);
    for (int column = 0; column < header.count(); ++column)
        if (!SizesItself(header, column))
            ini.WriteInteger(section, ColumnKey(column), header.sectionSize(column));
    ini.Save();
}

}  // namespace zelmora::desktop
