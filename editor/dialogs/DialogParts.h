#pragma once

#include <QPushButton>
#include <QString>

#include <string>
#include <string_view>

class QComboBox;
class QDialog;
class QHBoxLayout;

namespace zelmora::editor::dialog_parts {

// Small pieces every dialog of this folder builds with.

inline QString ToQ(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The ten alignment captions in list order.
void FillAlignList(QComboBox& list);

// "OKBtn" (the default button) and "CancelBtn" (rejects), pushed to the right. OK accepts unless the
// dialog gives it another job.
QHBoxLayout* OkCancelRow(QDialog& dialog, const QString& okText = "OK", const QString& cancelText = "Отмена",
                         bool okAccepts = true);

}  // namespace zelmora::editor::dialog_parts
