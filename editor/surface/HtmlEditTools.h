#pragma once

#include "desktop/toolbars/ActionTree.h"
#include "editor/dialogs/InsertSymbolKeeper.h"
#include "editor/surface/EditToolsView.h"

#include <QObject>
#include <QPointer>

#include <string_view>

class QAction;
class QComboBox;
class QToolBar;

namespace zelmora::editor {

class TEditingSurface;
class TEditorSettings;

// The formatting tools of an HTML editor window bound to its editing surface: the actions for its
// "EditTool" tool bar and menus, the font boxes and the text colour drop-down, the picture, font and
// symbol dialogs, and the refresh that keeps them in step with the surface. The window places the
// actions; the tools must be destroyed before the surface.
class THtmlEditTools : public QObject {
    Q_OBJECT

public:
    THtmlEditTools(TEditingSurface& surface, const TEditorSettings& settings, QWidget& window);
    ~THtmlEditTools() override;

    // By object name: CutActn, CopyActn, PasteActn, BoldActn, ItalicActn, UnderlineActn, JusLeftActn,
    // JusCenterActn, JusRightActn, SuperscriptActn, SubscriptActn, InsertImageActn, ImgOptionsAct,
    // InsertSymbolActn, FontActn, CustomColorActn. Null for another name.
    QAction* Action(std::string_view name) const;

    // The "EditTool" bar's actions; `afterPicture` (the question editor's answer field) gets a group
    // of its own after the picture.
    desktop::TActionItems ToolBarItems(const desktop::TActionItems& afterPicture = {}) const;
    // The "Формат" menu: the font dialog, the alignments, the picture format.
    desktop::TActionItems FormatMenuItems() const;
    // The text's context menu: clipboard, picture, `afterPicture`, then the picture format.
    desktop::TActionItems TextPopupItems(const desktop::TActionItems& afterPicture = {}) const;
    // Appends the font-name and font-size boxes and the colour drop-down to the bar built from
    // ToolBarItems; a focus in that bar counts as the surface's.
    void AddBoxes(QToolBar& bar);

    QComboBox* FontNameBox() const { return fontNameBox_; }
    QComboBox* FontSizeBox() const { return fontSizeBox_; }
    const desktop::TColorSelectItms& ColorSelector() const { return colors_; }

    // Brings every action, box and the colour drop-down in step with the surface's state and the focus.
    void Refresh();
    // The window closes the symbol map when it switches item or closes.
    void CloseInsertSymbol();

private:
    QAction* MakeAction(const char* name, const QString& caption, const QIcon& icon);
    void Guarded(const std::function<void()>& work);
    void QueueRefresh();
    TEditToolsContext Context() const;
    void ShowColor(const std::optional<std::uint32_t>& color);
    void InsertPicture();
    void FormatPicture();
    void ChooseFont();
    void InsertSymbol();

    TEditingSurface& surface_;
    QWidget& window_;
    TInsertSymbolKeeper symbols_;
    QPointer<QToolBar> bar_;
    QComboBox* fontNameBox_ = nullptr;
    QComboBox* fontSizeBox_ = nullptr;
    desktop::TColorSelectItms colors_;
    bool refreshQueued_ = false;
};

}  // namespace zelmora::editor
