#pragma once

#include "editor/dialogs/InsertSymbolDlg.h"

#include <QPointer>

namespace zelmora::editor {

// The one symbol map of an editor: opening it again replaces it, and the editor closes it when it
// switches item or closes.
class TInsertSymbolKeeper {
public:
    explicit TInsertSymbolKeeper(const TEditorSettings& settings)
        : settings_(settings)
    {
    }
    ~TInsertSymbolKeeper() { CloseInsertSymbol(); }
    TInsertSymbolKeeper(const TInsertSymbolKeeper&) = delete;
    TInsertSymbolKeeper& operator=(const TInsertSymbolKeeper&) = delete;

    // A new map owned by `owner`, shown modeless above it; connect to its signals after.
    TInsertSymbolDlg& ShowInsertSymbol(QWidget& owner);
    void CloseInsertSymbol();
    TInsertSymbolDlg* Dialog() const { return dialog_; }

private:
    const TEditorSettings& settings_;
    QPointer<TInsertSymbolDlg> dialog_;
};

}  // namespace zelmora::editor
