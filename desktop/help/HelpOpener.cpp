/*
 * Shows a help page through the desktop's opener program, and in a window of its own when that
 * program is missing, does not start or fails quickly. Open starts the process and returns at
 * once; the outcome arrives later through the process's signals.
 */
#include "desktop/help/HelpOpener.h"

#include "desktop/help/HelpWindow.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace zelmora::desktop {

THelpOpener::THelpOpener(QString caption, QWidget* owner) : caption_(std::move(caption)), owner_(owner) {}

// Defined here, where THelpWindow is a complete type, as deleting window_ needs.
THelpOpener::~THelpOpener() = default;

void THelpOpener::SetDesktopOpener(QString program, QStringList arguments)
{
    opener_ = std::move(program);
    openerArguments_ = std::move(arguments);
}

void THelpOpener::Open(const std::filesystem::path& page)
{
    const QString program = QStandardPaths::findExecutable(opener_);
    if (program.isEmpty()) {
        ShowInOwnWindow(page);
        return;
    }
    // Owned by this object; a browser still running when the program ends outlives it (only the
    // opener's own process is ended then).
    auto* process = new QProcess(this);
    const auto started = std::chrono::steady_clock::now();
    // Connected before start() so that no failure is missed. The page is captured by value, since
    // the handlers may run after Open has returned.
    connect(process, &QProcess::errorOccurred, this, [this, process, page](QProcess::ProcessError error) {
        // A process that never started emits no finished signal, so the fallback belongs here;
        // after a crash finished does follow and decides.
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        ShowInOwnWindow(page);
    });
    connect(process, &QProcess::finished, this,
            [this, process, started, page](int exitCode, QProcess::ExitStatus status) {
                // A failure after kRefusalTime does not count as a refusal, so no second window
                // appears long after the opener was started.
                const bool refused = (status != QProcess::NormalExit || exitCode != 0) &&
                                     std::chrono::steady_clock::now() - started < kRefusalTime;
                process->deleteLater();
                if (refused)
                    ShowInOwnWindow(page);
            });
    process->setProgram(program);
    process->setArguments(openerArguments_ + QStringList{QUrl::fromLocalFile(QString::fromStdString(page.string())).toString()});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
}

void THelpOpener::ShowInOwnWindow(const std::filesystem::path& page)
{
    // Made at the first need, then reused for later pages.
    if (!window_)
        window_ = std::make_unique<THelpWindow>(caption_, owner_);
    window_->ShowPage(page);
    emit ShownInOwnWindow();
}

}  // namespace zelmora::desktop
