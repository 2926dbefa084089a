#include "editor/dialogs/InsertSymbolKeeper.h"

namespace zelmora::editor {

TInsertSymbolDlg& TInsertSymbolKeeper::ShowInsertSymbol(QWidget& owner)
{
    CloseInsertSymbol();
    dialog_ = new TInsertSymbolDlg(settings_, &owner);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    dialog_->show();
    return *dialog_;
}

void TInsertSymbolKeeper::CloseInsertSymbol()
{
    if (dialog_) {
        // Closing saves the state; the dialog deletes itself on close.
        TInsertSymbolDlg* dialog = dialog_;
        dialog_ = nullptr;
        if (dialog->isVisible())
            dialog->close();
        else
            delete dialog;
    }
}

}  // namespace zelmora::editor
