#pragma once

#include "editor/dialogs/InsertSymbol.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QTableView;

namespace zelmora::editor {

class TEditorSettings;
class TSymbolGridModel;

// The symbol map of the HTML editors: a font, one of its character sets (or Unicode with a block),
// the characters in a grid and the last fourteen used; modeless, it inserts through OnInsert and
// remembers its state in displ.ini between showings.
class TInsertSymbolDlg : public QDialog {
    Q_OBJECT

public:
    TInsertSymbolDlg(const TEditorSettings& settings, QWidget* parent = nullptr);
    ~TInsertSymbolDlg() override;

    const TInsertSymbol& Map() const { return map_; }

    // Saves the state, then tells the editor.
    void done(int result) override;

signals:
    // The character to put at the editor's caret, in its font.
    void OnInsert(const QString& symbol, const QString& fontName);
    void OnDialogClose();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMap();
    void ShowSelection();
    void Emit(const std::optional<TSymbolInsertion>& insertion);

    const TEditorSettings& settings_;
    TInsertSymbol map_;
    bool restored_ = false;
    QComboBox* comboBox1_;
    QComboBox* comboBox2_;
    QComboBox* comboBox3_;
    QWidget* blockRow_;
    QTableView* mainGrid_;
    QTableView* userGrid_;
    TSymbolGridModel* mainModel_;
    TSymbolGridModel* userModel_;
    QLabel* label6_;
};

}  // namespace zelmora::editor
