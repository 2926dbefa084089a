#include "console/main/WardenryApp.h"

#include "console/main/Form1.h"
#include "console/settings/AppSettings.h"

#include "desktop/about/AboutBox.h"

#include <QPointer>

namespace zelmora::console {

namespace {

// Until the record dialogs join the program, the window offers what it can do without them.
class TOwnDialogs final : public IConsoleDialogs {
public:
    bool Provides(TDialog dialog) const override { return dialog == TDialog::About && owner_ != nullptr; }
    void SetOwner(QWidget* owner) { owner_ = owner; }

    std::optional<int> LoadUser(int, bool) override { return std::nullopt; }
    std::optional<int> LoadGroup(int, bool) override { return std::nullopt; }
    std::optional<int> LoadTest(int, bool) override { return std::nullopt; }
    std::optional<std::string> LoadProfile(TProfileKind, const std::string&, bool) override { return std::nullopt; }
    void LoadResult(int) override {}
    void LoadFor(int, bool) override {}
    bool EditFilter(TRFilter&) override { return false; }
    TFilterOfferAnswer OfferFilter(const std::string&, const std::string&) override { return {}; }
    void MakeResultsTable(bool) override {}
    void MakeProtocol(int) override {}
    void Options() override {}
    void Optimize() override {}
    void Documents() override {}
    void About() override
    {
        desktop::TAboutBox box(desktop::BuildAboutInfo("Wardenry"), owner_);
        box.exec();
    }
    void ShowSearch(QAbstractItemView&) override {}
    void HideSearch() override {}

private:
    QPointer<QWidget> owner_;
};

}  // namespace

TWardenryApp::TWardenryApp() : TWardenryApp(std::make_unique<TAppSettins>(), nullptr) {}

TWardenryApp::TWardenryApp(std::unique_ptr<TAppSettins> settings, std::unique_ptr<IConsoleDialogs> dialogs)
    : settings_(std::move(settings)), dialogs_(std::move(dialogs))
{
    module_ = std::make_unique<TDataModule2>(settings_->DataPaths());
    if (dialogs_) {
        form_ = std::make_unique<TForm1>(*settings_, *module_, dialogs_.get());
    } else {
        auto own = std::make_unique<TOwnDialogs>();
        TOwnDialogs& ownDialogs = *own;
        dialogs_ = std::move(own);
        form_ = std::make_unique<TForm1>(*settings_, *module_, dialogs_.get());
        ownDialogs.SetOwner(form_.get());
    }
}

TWardenryApp::~TWardenryApp()
{
    form_.reset();
    // The settings are a convenience at exit: a file that cannot be written is not worth a crash.
    try {
        settings_->SaveToIni();
    } catch (const std::exception&) {
    }
}

void TWardenryApp::Start() { form_->show(); }

}  // namespace zelmora::console
