#pragma once

#include <QString>

#include <functional>
#include <string>
#include <string_view>

class QDialog;
class QHBoxLayout;

namespace zelmora::console::account_parts {

// Small pieces the account dialogs build with.

inline QString ToQ(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToS(const QString& text)
{
    return text.toStdString();
}

// "OKBtn" (the default button, accepting) and "CancelBtn" (rejecting), pushed to the right.
QHBoxLayout* OkCancelRow(QDialog& dialog);

// Runs a write of the dialog; when it raises, shows the message over the dialog and returns false,
// so that the dialog stays open with the administrator's input. A record found gone is not
// shown here: it goes on to the caller, for the dialog to close.
bool WriteOrShow(QDialog& dialog, const std::function<void()>& write);

}  // namespace zelmora::console::account_parts
