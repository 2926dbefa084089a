#pragma once

#include "editor/pickers/SelectQuest.h"
#include "editor/settings/HintFonts.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

class QFrame;
class QListWidget;

namespace zelmora::editor {

class TMyToolTip;

// The question selection: rows with a tick, a coloured text and an optional question or section; the
// caller fills it, shows it modally and reads the ticks after OK. It opens wide and high enough for
// its rows, as far as the screen allows.
class TSelectQuestDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSelectQuestDlg(QWidget* parent = nullptr);
    ~TSelectQuestDlg() override;

    void AddItem(const std::string& text, TExData data, std::uint32_t color);
    int Count() const { return rows_.Count(); }
    bool Checked(int index) const { return rows_.Checked(index); }
    void SetChecked(int index, bool value);
    TExData ItemData(int index) const { return rows_.ItemData(index); }

    // The tooltip levels of questions and sections (the settings' QuestSelectHint and SectSelectHint):
    // at 2 a row shows its question's or section's description, else its full text when cut off.
    void SetHintLevels(int questSelectHint, int sectSelectHint);

    // Takes the size its rows want and stands centred on `window`, before it is shown.
    void CentreOn(const QWidget& window);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowRowHint(const QPoint& pos, const QPoint& globalPos);

    TSelectQuest rows_;
    int questSelectHint_ = 2;
    int sectSelectHint_ = 2;
    THintFonts hintFonts_;
    std::unique_ptr<TMyToolTip> toolTip_;
    QFrame* Bevel1 = nullptr;
    QListWidget* CheckListBox1 = nullptr;
};

}  // namespace zelmora::editor
