#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace zelmora::editor {

// The object the page talks to through the web channel: forwards each report of the document to
// the routine its owner assigned.
class TEventHandler : public QObject {
    Q_OBJECT
    // The commands whose state the page reports.
    Q_PROPERTY(QStringList commands READ Commands CONSTANT)

public:
    explicit TEventHandler(QStringList commands, QObject* parent = nullptr);

    QStringList Commands() const { return commands_; }

    std::function<void()> OnReady;
    std::function<void(bool dirty)> OnDirty;
    std::function<void(const QVariantMap& state)> OnState;
    std::function<void(int key, bool shift, bool alt, bool ctrl)> OnKeyDown;
    // Returns the picture's new name, or an empty text when it was refused.
    std::function<QString(const QString& dataUrl)> OnStorePicture;
    std::function<void(const QString& source)> OnRefusePicture;

public slots:
    void ready();
    void setDirty(bool dirty);
    void updateState(const QVariantMap& state);
    void keyDown(int key, bool shift, bool alt, bool ctrl);
    QString storePicture(const QString& dataUrl);
    void refusePicture(const QString& source);

private:
    QStringList commands_;
};

}  // namespace zelmora::editor
