/*
 * Builds a modal yes-or-no question with an information icon and a tick box, entirely in code. The
 * answer is the dialog's result, accepted for Да and rejected for Нет, while the box is read
 * separately and does not depend on the answer.
 */
#include "console/finddlgs/AdvancedMsgDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zelmora::console {

TAdvancedMsgDlg::TAdvancedMsgDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("AdvancedMsgDlg");
    setModal(true);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    // Asks the style for its message box icon size, so the picture matches the standard message
    // boxes.
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(side, side));
    Image1->setAlignment(Qt::AlignTop);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    // A label that wraps has no natural width; the minimum keeps a long text from becoming a tall,
    // narrow column.
    Label1->setMinimumWidth(360);
    CheckBox1 = new QCheckBox("Больше не показывать это сообщение", this);
    CheckBox1->setObjectName("CheckBox1");
    auto* yes = new QPushButton("Да", this);
    yes->setObjectName("YesBtn");
    // Enter answers Да, while Escape rejects the dialog and so counts as Нет.
    yes->setDefault(true);
    auto* no = new QPushButton("Нет", this);
    no->setObjectName("NoBtn");
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);

    auto* message = new QHBoxLayout;
    message->addWidget(Image1);
    message->addWidget(Label1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addWidget(CheckBox1);
    layout->addLayout(buttons);
}

void TAdvancedMsgDlg::SetMessage(const QString& text)
{
    Label1->setText(text);
    // The height depends on how the new text wraps, so the size is worked out again after it is
    // set.
    adjustSize();
}

// Nothing here clears the box, so a dialog shown again starts with the tick it was left with.
bool TAdvancedMsgDlg::DontShowAgain() const { return CheckBox1->isChecked(); }

}  // namespace zelmora::console
