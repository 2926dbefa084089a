#pragma once

#include "editor/pickers/SelectQuest.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QFrame;
class QListWidget;

namespace zelmora::editor {

// The question selection: rows with a tick, a coloured text and an optional question or section; the
// caller fills it, shows it modally and reads the ticks after OK.
class TSelectQuestDlg : public QDialog {
    Q_OBJECT
public:
    // The object's own hint over a row whose tooltip level is 2, at the point given.
    using TObjectHint = std::function<void(const QPoint& globalPos, const TExData& data)>;

    explicit TSelectQuestDlg(QWidget* parent = nullptr);

    void AddItem(const std::string& text, TExData data, std::uint32_t color);
    int Count() const { return rows_.Count(); }
    bool Checked(int index) const { return rows_.Checked(index); }
    void SetChecked(int index, bool value);
    TExData ItemData(int index) const { return rows_.ItemData(index); }

    // The tooltip levels of questions and sections (the settings' QuestSelectHint and SectSelectHint).
    void SetHintLevels(int questSelectHint, int sectSelectHint);
    // Without a hook the rows at level 2 show no tooltip.
    void SetObjectHint(TObjectHint hint) { objectHint_ = std::move(hint); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowRowHint(const QPoint& pos, const QPoint& globalPos);

    TSelectQuest rows_;
    int questSelectHint_ = 2;
    int sectSelectHint_ = 2;
    TObjectHint objectHint_;
    QFrame* Bevel1 = nullptr;
    QListWidget* CheckListBox1 = nullptr;
};

}  // namespace zelmora::editor
