#pragma once

#include "editor/pickers/Search.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QModelIndex;
class QPushButton;

namespace zelmora::editor {

// Moves `dialog` up or down off the selected row of `list` (row 0 without a selection) when it covers it.
void MoveAwayFromItem(QWidget& dialog, const QAbstractItemView& list);

// The search dialog both programs show over their main list: "Найти:" with the phrases searched,
// "В столбце:", the two boxes, "Найти далее" stepping through the list under the hourglass and the
// dialog kept off the row it found. Which rows match and what "В столбце:" offers are the dialog's own.
class TSearchShell : public QDialog {
    Q_OBJECT
public:
    // The object names of the two combo boxes, which differ between the programs, and the width.
    struct TLook {
        const char* PhraseBoxName;
        const char* ColumnBoxName;
        int Width;
        bool FocusFound;  // the list found in takes the focus
    };

    void Button1Click();
    void ResetSearch();
    // The caption of "Поиск завершен".
    void SetMessageCaption(const QString& caption) { messageCaption_ = caption; }

protected:
    TSearchShell(QWidget* parent, const TLook& look);

    void showEvent(QShowEvent* event) override;

    // The list searched, or null while there is none.
    virtual QAbstractItemView* SearchedList() const = 0;
    // Readies the showing; returns the entries of "В столбце:".
    virtual std::vector<std::string> PrepareShowing() = 0;
    // False while the list cannot be searched although set.
    virtual bool CanSearch() const { return true; }
    // Starts a new pass after `selectedRow` (-1: none).
    virtual void StartPass(int selectedRow) = 0;
    // The next row of the pass that matches `request`, the phrase joining the phrases searched.
    virtual std::optional<int> FindNextRow(int selectedRow, const TSearchRequest& request) = 0;
    virtual int PhrasesSearched() const = 0;

private:
    void ShowFound(QAbstractItemView& list, int row);

    bool focusFound_;
    QString messageCaption_ = "Quillary";
    QComboBox* phraseBox_ = nullptr;
    QComboBox* columnBox_ = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};

}  // namespace zelmora::editor
