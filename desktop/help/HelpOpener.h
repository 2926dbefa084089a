#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <filesystem>
#include <memory>

class QWidget;

namespace zelmora::desktop {

class THelpWindow;

// Shows a program's help pages in the desktop's browser (xdg-open) and, when that browser cannot
// show them, in the program's own help window: when there is no opener, it cannot start, or it gives
// up soon after the start (chromium refuses to run as root, and xdg-open then ends with a failure).
// A browser that is still running after that time counts as showing the page.
class THelpOpener : public QObject {
    Q_OBJECT

public:
    // `caption`: the program's name for the help window's title; `owner`: the window it belongs to.
    THelpOpener(QString caption, QWidget* owner);
    ~THelpOpener() override;

    // Shows the page; the own window says so when it cannot load it.
    void Open(const std::filesystem::path& page);

    // The program's own help window, once it was needed; null before.
    THelpWindow* Window() const { return window_.get(); }
    // The browser's opener and the arguments before the page's address.
    void SetDesktopOpener(QString program, QStringList arguments = {});

    static constexpr std::chrono::seconds kRefusalTime{10};

signals:
    // The page went to the program's own window.
    void ShownInOwnWindow();

private:
    void ShowInOwnWindow(const std::filesystem::path& page);

    QString caption_;
    QWidget* owner_;
    QString opener_ = "xdg-open";
    QStringList openerArguments_;
    std::unique_ptr<THelpWindow> window_;
};

}  // namespace zelmora::desktop
