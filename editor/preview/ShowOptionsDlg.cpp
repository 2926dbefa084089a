/*
 * Builds a small modal form with two drop-down lists whose entry positions are the mode and level
 * values themselves. The caller presets them with Choose, runs the dialog and reads them back with
 * Mode and LevelChoice.
 */
#include "editor/preview/ShowOptionsDlg.h"

#include "model/Vocabulary.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace zelmora::editor {

namespace {

// Templated on the length so that caption arrays of different sizes both fit. The order of the
// captions matters, since the index is what callers receive.
template <std::size_t N>
QComboBox* MakeList(QWidget* owner, const char* name, const std::array<std::string_view, N>& captions)
{
    auto* box = new QComboBox(owner);
    box->setObjectName(name);
    for (const std::string_view caption : captions)
        box->addItem(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    box->setCurrentIndex(0);
    return box;
}

}  // namespace

TShowOptionsDlg::TShowOptionsDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName("ShowOptionsDlg");
    setWindowTitle("Параметры отображения");
    ComboBox1 = MakeList(this, "ComboBox1", ModeCaptions);
    ComboBox2 = MakeList(this, "ComboBox2", LevelChoiceCaptions);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("Buttons");
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("Отмена");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow("Режим отображения:", ComboBox1);
    form->addRow("Уровень сложности:", ComboBox2);
    form->addRow(buttons);
    // Fixed at the layout's preferred size, but at least 340 pixels wide.
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
}

int TShowOptionsDlg::Mode() const { return ComboBox1->currentIndex(); }
int TShowOptionsDlg::LevelChoice() const { return ComboBox2->currentIndex(); }

// Expects indices within the lists, as TPreviewRun keeps them; QComboBox clears its selection for
// others, and Mode or LevelChoice would then return -1.
void TShowOptionsDlg::Choose(int mode, int levelChoice)
{
    ComboBox1->setCurrentIndex(mode);
    ComboBox2->setCurrentIndex(levelChoice);
}

}  // namespace zelmora::editor
