/*
 * Collects a file name and an alignment for a new picture and keeps both in choice_, which the
 * getters read. The controls' change signals update choice_, so a typed path and a browsed one
 * take the same way. The chosen file is not opened here.
 */
#include "editor/dialogs/InsertImgDlg.h"

#include "desktop/FileDialog.h"
#include "editor/dialogs/DialogParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelmora::editor {

using dialog_parts::ToQ;

TInsertImgDlg::TInsertImgDlg(QWidget* parent)
    : QDialog(parent)
    , fileNameEdt_(new QLineEdit(this))
    , imgAlignCB_(new QComboBox(this))
{
    setObjectName("InsertImgDlg");
    setWindowTitle("Вставка рисунка");
    fileNameEdt_->setObjectName("FileNameEdt");
    fileNameEdt_->setMinimumWidth(240);
    imgAlignCB_->setObjectName("ImgAlignCB");
    dialog_parts::FillAlignList(*imgAlignCB_);
    auto* label1 = new QLabel("Файл:", this);
    label1->setObjectName("Label1");
    label1->setBuddy(fileNameEdt_);
    auto* label2 = new QLabel("Выравнивание:", this);
    label2->setObjectName("Label2");
    label2->setBuddy(imgAlignCB_);
    auto* button1 = new QPushButton("Обзор", this);
    button1->setObjectName("Button1");
    // An auto-default button takes Enter while it has the focus; with that off, Enter goes to the
    // default OK button.
    button1->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(label1, 0, 0);
    fields->addWidget(fileNameEdt_, 0, 1);
    fields->addWidget(button1, 0, 2);
    fields->addWidget(label2, 1, 0);
    fields->addWidget(imgAlignCB_, 1, 1);
    fields->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(dialog_parts::OkCancelRow(*this));
    resize(sizeHint().expandedTo(QSize(313, 130)));

    // Connected after the list is filled; choice_ starts with an empty name and entry 0, just as
    // the controls do.
    connect(fileNameEdt_, &QLineEdit::textChanged, this,
            [this](const QString& text) { choice_.SetFileName(text.toStdString()); });
    connect(imgAlignCB_, &QComboBox::currentIndexChanged, this, [this](int index) { choice_.SetAlignIndex(index); });
    connect(button1, &QPushButton::clicked, this, &TInsertImgDlg::Browse);
}

void TInsertImgDlg::Browse()
{
    QString fileName;
    // The name goes into the text box, whose textChanged handler stores it in choice_. When the
    // dialog returns false the earlier path stays.
    if (desktop::ShowFileDialog(parentWidget() ? parentWidget() : this, QString(), ToQ(TInsertImg::Filter), QString(),
                                QString(), fileName, false, false, false, true))
        fileNameEdt_->setText(fileName);
}

}  // namespace zelmora::editor
