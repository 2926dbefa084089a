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

// "OK" (default, accepts) and a cancel button, pushed to the right.
QHBoxLayout* OkCancelRow(QDialog& dialog, const QString& okText = "OK", const QString& cancelText = "Отмена");

}  // namespace zelmora::editor::dialog_parts
