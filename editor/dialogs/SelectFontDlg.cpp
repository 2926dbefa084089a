/*
 * Builds the font dialog's controls and keeps them in step with a TSelectFont, which holds the
 * state. The caller's setters and the colour picker change that object and then call ShowFont,
 * which redraws the controls from it. The author's clicks travel the other way, through the
 * connections made in the constructor. ShowFont blocks the controls' signals while it writes, so a
 * refresh does not come back as a choice.
 */
#include "editor/dialogs/SelectFontDlg.h"

#include "editor/dialogs/DialogParts.h"
#include "editor/dialogs/FontLists.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelmora::editor {

namespace {

using dialog_parts::ToQ;

TSelectFont MakeFontChoice()
{
    std::vector<std::string> names;
    FillFontNames(names);
    std::vector<std::string> sizes;
    FillFontSizes(sizes);
    return TSelectFont(std::move(names), std::move(sizes));
}

std::optional<QColor> StandardColorPicker(QWidget* parent, const QColor& initial)
{
    const QColor chosen = QColorDialog::getColor(initial, parent, "Цвет");
    // Cancelling the colour dialog returns an invalid QColor; as nothing, it makes PickColor keep
    // the old colour.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

// An unset style gets three states, so the author can click back to leaving it alone; a known one
// gets two, checked for true and unchecked for false.
void ShowStyle(QCheckBox& box, std::optional<bool> on)
{
    const QSignalBlocker blocker(&box);
    // A style that differs within the text shows half-checked and is left alone unless clicked.
    box.setTristate(!on);
    box.setCheckState(!on ? Qt::PartiallyChecked : *on ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

TSelectFontDlg::TSelectFontDlg(QWidget* parent)
    : QDialog(parent)
    , font_(MakeFontChoice())
    , colorPicker_(StandardColorPicker)
    , comboBox1_(new QComboBox(this))
    , comboBox2_(new QComboBox(this))
    , shape1_(new QLabel(this))
{
    setObjectName("SelectFontDlg");
    setWindowTitle("Параметры шрифта");
    comboBox1_->setObjectName("ComboBox1");
    comboBox2_->setObjectName("ComboBox2");
    // Items go in with the order of the TSelectFont's lists, so a combo box position can be passed
    // to ChooseFont or ChooseSize unchanged.
    for (const std::string& name : font_.FontNames())
        comboBox1_->addItem(ToQ(name));
    for (const std::string& size : font_.Sizes())
        comboBox2_->addItem(ToQ(size));
    auto* label1 = new QLabel("Шрифт:", this);
    label1->setObjectName("Label1");
    label1->setBuddy(comboBox1_);
    auto* label2 = new QLabel("Размер:", this);
    label2->setObjectName("Label2");
    label2->setBuddy(comboBox2_);

    auto* groupBox1 = new QGroupBox("Стиль:", this);
    groupBox1->setObjectName("GroupBox1");
    auto* styles = new QVBoxLayout(groupBox1);
    const char* captions[] = {"Жирный", "Курсив", "Подчеркнутый"};
    for (std::size_t i = 0; i < styleBoxes_.size(); ++i) {
        styleBoxes_[i] = new QCheckBox(captions[i], groupBox1);
        styleBoxes_[i]->setObjectName(QString("CheckBox%1").arg(i + 1));
        styles->addWidget(styleBoxes_[i]);
    }

    auto* label3 = new QLabel("Цвет:", this);
    label3->setObjectName("Label3");
    shape1_->setObjectName("Shape1");
    shape1_->setMinimumSize(64, 22);
    shape1_->setAlignment(Qt::AlignCenter);
    auto* speedButton1 = new QToolButton(this);
    speedButton1->setObjectName("SpeedButton1");
    speedButton1->setText("...");

    auto* fields = new QGridLayout;
    fields->addWidget(label1, 0, 0);
    fields->addWidget(comboBox1_, 0, 1, 1, 2);
    fields->addWidget(label2, 1, 0);
    fields->addWidget(comboBox2_, 1, 1, 1, 2);
    fields->addWidget(groupBox1, 2, 0, 1, 3);
    fields->addWidget(label3, 3, 0);
    fields->addWidget(shape1_, 3, 1);
    fields->addWidget(speedButton1, 3, 2);
    fields->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(dialog_parts::OkCancelRow(*this));
    resize(sizeHint().expandedTo(QSize(283, 247)));

    // Connected only after the lists are filled: a combo box selects the first item added to it,
    // and an earlier connection would record that as the author's choice.
    connect(comboBox1_, &QComboBox::currentIndexChanged, this, [this](int index) { font_.ChooseFont(index); });
    connect(comboBox2_, &QComboBox::currentIndexChanged, this, [this](int index) { font_.ChooseSize(index); });
    // Bold, italic, underline: the same order as the captions above and the boxes in ShowFont.
    // Reordering one means reordering all three.
    const std::array<void (TSelectFont::*)(std::optional<bool>), 3> setters = {
        &TSelectFont::ChooseBold, &TSelectFont::ChooseItalic, &TSelectFont::ChooseUnderline};
    for (std::size_t i = 0; i < styleBoxes_.size(); ++i) {
        // The setter is copied into the lambda because the array is gone by the time a box is
        // clicked.
        connect(styleBoxes_[i], &QCheckBox::stateChanged, this, [this, setter = setters[i]](int state) {
            (font_.*setter)(state == Qt::PartiallyChecked ? std::nullopt : std::optional<bool>(state == Qt::Checked));
        });
    }
    connect(speedButton1, &QToolButton::clicked, this, &TSelectFontDlg::PickColor);
    // Both indexes are still -1 here, so this clears the first items the combo boxes selected on
    // filling, and shows the styles half-checked and the colour as not set.
    ShowFont();
}

void TSelectFontDlg::SetFontName(const QString& name)
{
    font_.SetFontName(name.toStdString());
    ShowFont();
}

void TSelectFontDlg::SetFontSize(const QString& size)
{
    font_.SetSize(size.toStdString());
    ShowFont();
}

void TSelectFontDlg::SetColor(const QColor& color)
{
    // rgb() carries alpha in its top byte. The mask leaves 0xRRGGBB, so opaque red, 0xFFFF0000, is
    // stored as 0xFF0000.
    font_.SetColor(color.rgb() & 0xFFFFFF);
    ShowFont();
}

void TSelectFontDlg::SetBold(bool on)
{
    font_.SetBold(on);
    ShowFont();
}

void TSelectFontDlg::SetItalic(bool on)
{
    font_.SetItalic(on);
    ShowFont();
}

void TSelectFontDlg::SetUnderline(bool on)
{
    font_.SetUnderline(on);
    ShowFont();
}

void TSelectFontDlg::PickColor()
{
    // Black is only where the chooser starts when no colour is set; cancelling still leaves the
    // colour unset.
    const QColor initial = font_.Color() ? QColor::fromRgb(*font_.Color()) : QColor(Qt::black);
    if (const std::optional<QColor> chosen = colorPicker_(this, initial)) {
        font_.SetColor(chosen->rgb() & 0xFFFFFF);
        ShowFont();
    }
}

void TSelectFontDlg::ShowFont()
{
    {
        // setCurrentIndex emits currentIndexChanged when the index changes, hence the blockers. An
        // index of -1 shows an empty box.
        const QSignalBlocker b1(comboBox1_), b2(comboBox2_);
        comboBox1_->setCurrentIndex(font_.FontIndex());
        comboBox2_->setCurrentIndex(font_.SizeIndex());
    }
    ShowStyle(*styleBoxes_[0], font_.Bold());
    ShowStyle(*styleBoxes_[1], font_.Italic());
    ShowStyle(*styleBoxes_[2], font_.Underline());
    if (const auto color = font_.Color()) {
        shape1_->setText(QString());
        // name() gives the colour as #rrggbb, which the style sheet takes as it is: 0xFF8000
        // becomes #ff8000.
        shape1_->setStyleSheet(QString("QLabel { background: %1; border: 1px solid gray; }")
                                   .arg(QColor::fromRgb(*color).name()));
    } else {
        shape1_->setText("не задан");
        shape1_->setStyleSheet("QLabel { border: 1px dashed gray; }");
    }
}

}  // namespace zelmora::editor
