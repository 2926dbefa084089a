#pragma once

#include <filesystem>
#include <string_view>

class QHeaderView;
class QWidget;

namespace zelmora::desktop {

// Where a program's windows were and how wide their list columns were, kept in its displ.ini
// between runs. Both desktop programs keep their layout this way, each in its own file.
class TWindowLayout {
public:
    explicit TWindowLayout(std::filesystem::path layoutFile);

    // left and top of the window's frame, height and width of its client area, and maximized (when
    // set the rest is not applied), with a main window's toolbars under section + "_". A window
    // closed and opened again stands where it stood, whatever frame the window manager gives it.
    // Restore before the window is made for the display (before show() goes on): a window already
    // made takes the position for its client area, its frame standing above it.
    void RestoreFormPlacement(QWidget& form, std::string_view section, bool restorePosition) const;
    void SaveFormPlacement(const QWidget& form, std::string_view section) const;
    // "Col<n>_w" for each column that does not size itself to its contents; 0 is not applied.
    void RestoreColumnWidths(QHeaderView& header, std::string_view section) const;
    void SaveColumnWidths(const QHeaderView& header, std::string_view section) const;

private:
    std::filesystem::path layoutFile_;
};

}  // namespace zelmora::desktop
