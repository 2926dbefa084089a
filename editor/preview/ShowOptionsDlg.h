#pragma once

#include <QDialog>

class QComboBox;

namespace zelmora::editor {

// Chooses the preview's display mode and level for the rest of the preview.
class TShowOptionsDlg : public QDialog {
    Q_OBJECT

public:
    // Owned by the preview, whose window it stays above.
    explicit TShowOptionsDlg(QWidget* owner);

    int Mode() const;
    int LevelChoice() const;
    void Choose(int mode, int levelChoice);

private:
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
};

}  // namespace zelmora::editor
