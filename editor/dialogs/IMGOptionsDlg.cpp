/*
 * Shows a picture's alignment and size and keeps changes in format_ until OK. SetImage has to come
 * before the dialog is accepted: it reads the picture into format_, and ShowFormat copies that
 * into the controls. From then on the controls' signals carry the user's changes back to format_,
 * and accept writes them into the picture. Cancelling writes nothing to it.
 */
#include "editor/dialogs/IMGOptionsDlg.h"

#include "editor/dialogs/DialogParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zelmora::editor {

namespace {

// Number 1 is the width box and 2 the height box. The range is the one TImageFormat clamps to, so
// a value shown here is stored unchanged.
QSpinBox* MakeUpDown(QWidget* parent, int number)
{
    auto* upDown = new QSpinBox(parent);
    upDown->setObjectName(QString("UpDown%1").arg(number));
    upDown->setRange(0, TImageFormat::MaxSize);
    // The field inside carries the edit's name, so typing reaches it as "Edit1" and "Edit2".
    upDown->findChild<QLineEdit*>()->setObjectName(QString("Edit%1").arg(number));
    return upDown;
}

}  // namespace

TIMGOptionsDlg::TIMGOptionsDlg(QWidget* parent)
    : QDialog(parent)
    , imgAlignCB_(new QComboBox(this))
{
    setObjectName("IMGOptionsDlg");
    setWindowTitle("Формат рисунка");
    imgAlignCB_->setObjectName("ImgAlignCB");
    dialog_parts::FillAlignList(*imgAlignCB_);

    auto* groupBox1 = new QGroupBox("Выравнивание", this);
    groupBox1->setObjectName("GroupBox1");
    auto* alignLayout = new QVBoxLayout(groupBox1);
    alignLayout->addWidget(imgAlignCB_);

    auto* groupBox2 = new QGroupBox("Размеры", this);
    groupBox2->setObjectName("GroupBox2");
    upDown1_ = MakeUpDown(groupBox2, 1);
    upDown2_ = MakeUpDown(groupBox2, 2);
    auto* label2 = new QLabel("Ширина:", groupBox2);
    label2->setObjectName("Label2");
    label2->setBuddy(upDown1_);
    auto* label3 = new QLabel("Высота:", groupBox2);
    label3->setObjectName("Label3");
    label3->setBuddy(upDown2_);
    auto* sizes = new QGridLayout(groupBox2);
    sizes->addWidget(label2, 0, 0);
    sizes->addWidget(upDown1_, 0, 1);
    sizes->addWidget(label3, 1, 0);
    sizes->addWidget(upDown2_, 1, 1);
    sizes->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(groupBox1);
    layout->addWidget(groupBox2);
    layout->addStretch();
    layout->addLayout(dialog_parts::OkCancelRow(*this));
    // The layout's own hint wins in either direction where it exceeds 297 by 209, so larger fonts
    // still get their room.
    resize(sizeHint().expandedTo(QSize(297, 209)));

    // Connected after the list has been filled, so the filling does not reach format_.
    connect(imgAlignCB_, &QComboBox::currentIndexChanged, this, [this](int index) { format_.SetAlignIndex(index); });
    connect(upDown1_, &QSpinBox::valueChanged, this, [this](int value) { format_.SetWidth(value); });
    connect(upDown2_, &QSpinBox::valueChanged, this, [this](int value) { format_.SetHeight(value); });
}

void TIMGOptionsDlg::SetImage(IPictureElement& element)
{
    format_.SetImage(element);
    ShowFormat();
}

void TIMGOptionsDlg::accept()
{
    // A size typed but not yet taken by its box counts as chosen.
    upDown1_->interpretText();
    upDown2_->interpretText();
    // interpretText emits valueChanged when the typed number differs, and that updates format_;
    // Apply therefore has to follow both calls.
    format_.Apply();
    QDialog::accept();
}

void TIMGOptionsDlg::ShowFormat()
{
    // With signals blocked, filling the controls does not run the handlers that write to format_.
    const QSignalBlocker b1(imgAlignCB_), b2(upDown1_), b3(upDown2_);
    imgAlignCB_->setCurrentIndex(format_.AlignIndex());
    upDown1_->setValue(format_.Width());
    upDown2_->setValue(format_.Height());
}

}  // namespace zelmora::editor
