/*
 * Hands the clipboard calls on to the application's QClipboard, converting between std::string and
 * Qt's types and keeping no state, so a QGuiApplication must exist before the first call.
 */
#include "editor/clipboard/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace zelmora::editor {

void TQtClipboard::SetData(const std::string& mimeType, const std::string& bytes)
{
    auto* data = new QMimeData;
    // The size is passed because a block's length field may hold zero bytes, at which a plain C
    // string would end.
    data->setData(QString::fromStdString(mimeType), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // The clipboard takes the data over.
    QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<std::string> TQtClipboard::Data(const std::string& mimeType) const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QString type = QString::fromStdString(mimeType);
    // An absent type would read as an empty array, so hasFormat tells missing data from empty
    // data.
    if (data == nullptr || !data->hasFormat(type))
        return std::nullopt;
    const QByteArray bytes = data->data(type);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::vector<std::string> TQtClipboard::Formats() const
{
    std::vector<std::string> formats;
    if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
        for (const QString& format : data->formats())
            formats.push_back(format.toStdString());
    return formats;
}

}  // namespace zelmora::editor
