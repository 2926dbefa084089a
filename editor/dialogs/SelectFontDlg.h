#pragma once

#include "editor/dialogs/SelectFont.h"

#include <QColor>
#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace zelmora::editor {

// Collects font name, size, colour and styles for the text chosen in an HTML editor. The caller sets
// the values that hold for the whole text, shows the dialog and applies what Choice() holds.
class TSelectFontDlg : public QDialog {
    Q_OBJECT

public:
    explicit TSelectFontDlg(QWidget* parent = nullptr);

    void SetFontName(const QString& name);
    void SetFontSize(const QString& size);
    void SetColor(const QColor& color);
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);

    // Only the values set by the caller or chosen by the author.
    TFontChoice Choice() const { return font_.Result(); }

    // The colour chooser behind "..."; the standard colour dialog unless replaced (tests answer it).
    using ColorPicker = std::function<std::optional<QColor>(QWidget* parent, const QColor& initial)>;
    void SetColorPicker(ColorPicker picker) { colorPicker_ = std::move(picker); }

private:
    void ShowFont();
    void PickColor();

    TSelectFont font_;
    ColorPicker colorPicker_;
    QComboBox* comboBox1_;
    QComboBox* comboBox2_;
    std::array<QCheckBox*, 3> styleBoxes_{};
    QLabel* shape1_;
};

}  // namespace zelmora::editor
