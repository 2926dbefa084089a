#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;

namespace zelmora::console {

// A question answered Да or Нет, with a box asking not to be shown the message again.
class TAdvancedMsgDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAdvancedMsgDlg(QWidget* parent = nullptr);

    void SetCaption(const QString& text) { setWindowTitle(text); }
    void SetMessage(const QString& text);
    // Read once the dialog has closed.
    bool DontShowAgain() const;

private:
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
};

}  // namespace zelmora::console
