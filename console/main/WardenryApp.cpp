/*
 * Builds the console's parts and ties them together: the data module takes its paths from the
 * settings, and the window borrows settings, module and dialogs. The program's own dialogs need
 * the window as owner, yet the window needs them first, so SetOwner closes the circle last.
 */
#include "console/main/WardenryApp.h"

#include "console/main/Form1.h"
#include "console/main/ProgramDialogs.h"
#include "console/settings/AppSettings.h"

namespace zelmora::console {

TWardenryApp::TWardenryApp() : TWardenryApp(std::make_unique<TAppSettins>(), nullptr) {}

TWardenryApp::TWardenryApp(std::unique_ptr<TAppSettins> settings, std::unique_ptr<IConsoleDialogs> dialogs)
    : settings_(std::move(settings)), dialogs_(std::move(dialogs))
{
    module_ = std::make_unique<TDataModule2>(settings_->DataPaths());
    if (dialogs_) {
        form_ = std::make_unique<TForm1>(*settings_, *module_, dialogs_.get());
    } else {
        auto own = std::make_unique<TProgramDialogs>(*module_, settings_.get());
        TProgramDialogs& ownDialogs = *own;
        dialogs_ = std::move(own);
        form_ = std::make_unique<TForm1>(*settings_, *module_, dialogs_.get());
        ownDialogs.SetOwner(form_.get());
    }
}

TWardenryApp::~TWardenryApp()
{
    // The window goes first, while everything it borrows still exists.
    form_.reset();
    // The settings are a convenience at exit: a file that cannot be written is not worth a crash.
    try {
        settings_->SaveToIni();
    } catch (const std::exception&) {
    }
}

void TWardenryApp::Start() { form_->show(); }

}  // namespace zelmora::console
