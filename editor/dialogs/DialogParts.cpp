/*
 * Fills the alignment list and builds the button row that the picture dialogs share. Entries
 * follow ImageAlignCaptions, and the dialogs pass an entry's position on as the alignment index.
 */
#include "editor/dialogs/DialogParts.h"

#include "editor/dialogs/PictureElement.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>

namespace zelmora::editor::dialog_parts {

void FillAlignList(QComboBox& list)
{
    for (const std::string_view caption : ImageAlignCaptions)
        list.addItem(ToQ(caption));
    list.setCurrentIndex(0);
}

QHBoxLayout* OkCancelRow(QDialog& dialog, const QString& okText, const QString& cancelText, bool okAccepts)
{
    auto* ok = new QPushButton(okText, &dialog);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    auto* cancel = new QPushButton(cancelText, &dialog);
    cancel->setObjectName("CancelBtn");
    // accept is virtual, so a dialog that overrides it has its own version called. With okAccepts
    // false the dialog must connect OKBtn itself.
    if (okAccepts)
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace zelmora::editor::dialog_parts
