/*
 * Hosts the editable page: builds its HTML with the bridge scripts embedded, waits for it to come
 * up, and turns C++ calls into script calls. Two paths meet here: Call runs a script and waits,
 * within a limit, for its answer, while the handler's callbacks bring in what the page reports by
 * itself. Those reports fill commands_, picture_ and dirty_, which the getters that never wait
 * read. Both arrive through the event loop, so a report can be handled in the middle of a Call,
 * and code following one must allow for changed fields.
 */
#include "editor/surface/EditingSurface.h"

#include "desktop/Dialogs.h"
#include "editor/htmlfilter/SXHTMLFilter.h"
#include "editor/surface/BoundedWait.h"
#include "editor/surface/EventHandler.h"
#include "editor/surface/MyCustomWB.h"
#include "platform/Errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <memory>

// Resources of a static library are registered by hand: the linker may drop their initialiser.
static void InitSurfaceResources() { Q_INIT_RESOURCE(surface); }

namespace zelmora::editor {

namespace fs = std::filesystem;

namespace {

QString ReadResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("cannot read the resource '" + path.toStdString() + "'");
    return QString::fromUtf8(file.readAll());
}

QString Seconds(std::chrono::milliseconds limit)
{
    // Three significant digits: 20000 ms reads "20", 1500 ms reads "1.5".
    return QString::number(static_cast<double>(limit.count()) / 1000.0, 'g', 3);
}

QString Qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// One picture of the document as the page reported it; what the picture rules write is collected
// as [index, name, value] so that the page takes all pictures' changes in one call.
class TPictureRecord : public IPictureElement {
public:
    // Writes go to `changes` and leave the attributes as the page reported them, so a read after a
    // write still gives the old value; options must be read before they are written. The array
    // must outlive the record.
    TPictureRecord(int index, QVariantMap attributes, QJsonArray& changes)
        : index_(index), attributes_(std::move(attributes)), changes_(changes)
    {
    }
    std::string GetAttribute(std::string_view name) const override
    {
        return attributes_.value(Qs(name).toUpper()).toString().toStdString();
    }
    void SetAttribute(std::string_view name, std::string_view value) override
    {
        // A removal arrives here as an empty value.
        changes_.append(QJsonArray{index_, Qs(name), Qs(value)});
    }
    void RemoveAttribute(std::string_view name) override { SetAttribute(name, {}); }

private:
    int index_;
    QVariantMap attributes_;
    QJsonArray& changes_;
};

}  // namespace

TSXContentList FilterBodyHtml(const std::string& html)
{
    TSXHTMLFilter& filter = HTMLFilter();
    // Filter leaves its result in the filter object; the caller gets a copy of it.
    filter.Filter(html);
    return filter.Content;
}

QString ScriptString(const QString& text)
{
    // A JSON document holds an array or an object, not a bare string, so the text is wrapped in an
    // array and the two brackets are cut off: ["a\"b"] becomes "a\"b", quotes and escapes
    // included.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

std::string TSurfacePicture::GetAttribute(std::string_view name) const { return surface_->PictureAttribute(name); }

void TSurfacePicture::SetAttribute(std::string_view name, std::string_view value)
{
    surface_->SetPictureAttribute(name, value);
}

TEditingSurface::TEditingSurface(QWidget& panel, QWebEngineProfile* profile, fs::path workFolder,
                                 TSurfaceLimits limits)
    : limits_(limits), pictures_(std::move(workFolder))
{
    InitSurfaceResources();
    view_ = new TMyCustomWB(&panel);
    try {
        if (panel.layout() == nullptr) {
            auto* layout = new QVBoxLayout(&panel);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        panel.layout()->addWidget(view_);
        // The view is the page's parent, so deleting the view deletes the page, and with it the
        // channel and the handler.
        page_ = profile != nullptr ? new QWebEnginePage(profile, view_) : new QWebEnginePage(view_);
        view_->setPage(page_);
        // The tools' cut, copy and paste run as the page's own commands.
        page_->settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
        page_->settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, true);

        QStringList commands;
        for (const TCommandInfo& command : kSurfaceCommands)
            commands << QString::fromLatin1(command.Name.data(), static_cast<qsizetype>(command.Name.size()));
        channel_ = new QWebChannel(page_);
        handler_ = new TEventHandler(commands, channel_);
        handler_->OnReady = [this] { ready_ = true; };
        handler_->OnDirty = [this](bool dirty) { dirty_ = dirty; };
        // Both caches are replaced before the signal goes out, so its receivers already read the
        // new state.
        handler_->OnState = [this](const QVariantMap& state) {
            commands_.Update(state.value("commands").toMap());
            picture_ = state.value("picture").toMap();
            emit StateChanged();
            view_->UpdateUI();
        };
        // With the surface as the timer's context, a key still queued when the surface is
        // destroyed is dropped.
        handler_->OnKeyDown = [this](int key, bool shift, bool alt, bool ctrl) {
            // Out of the channel's call: a window's reaction may wait for the page again.
            QTimer::singleShot(0, this, [=, this] { DispatchKey(key, shift, alt, ctrl); });
        };
        handler_->OnStorePicture = [this](const QString& dataUrl) { return StorePicture(dataUrl); };
        handler_->OnRefusePicture = [this](const QString& source) {
            RefusePicture(source, "в текст можно вставить только рисунки PNG, JPEG, GIF, BMP и WebP "
                                  "из файла или из буфера обмена");
        };
        // The object is registered and the channel attached before the page is loaded, so the
        // page's script finds them when it starts and its ready report has a receiver.
        channel_->registerObject("surface", handler_);
        page_->setWebChannel(channel_);

        // Shared with the slot, which copies the pointer, so the flag does not depend on this
        // stack frame.
        auto failed = std::make_shared<bool>(false);
        const auto connection = connect(page_, &QWebEnginePage::loadFinished, this, [failed](bool ok) {
            if (!ok)
                *failed = true;
        });
        page_->setHtml(PageHtml(), QUrl::fromLocalFile(QString::fromStdString(pictures_.Folder().string()) + "/"));
        // A failed load ends the wait at once instead of using up the whole limit; the test below
        // then tells it from success.
        const bool answered = WaitUntil([&] { return ready_ || *failed; }, limits_.SetUp);
        disconnect(connection);
        if (!answered || *failed)
            throw Error(("Не удается подготовить поле редактирования: браузер не ответил за " + Seconds(limits_.SetUp) +
                         " с")
                            .toStdString());
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, and the view belongs
        // to the panel, so it would stay there if it were not deleted here.
        delete view_.data();
        throw;
    }
}

// The view goes first, taking its page with it, so the page never outlives the profile it came from.
TEditingSurface::~TEditingSurface() { delete view_.data(); }

QWebEnginePage& TEditingSurface::Page() const { return *page_; }

QString TEditingSurface::PageHtml() const
{
    const QString base = QUrl::fromLocalFile(QString::fromStdString(pictures_.Folder().string()) + "/").toString();
    return "<html><head><meta charset=\"utf-8\"><base href=\"" + base.toHtmlEscaped() + "\"><script>" +
           ReadResource(":/qtwebchannel/qwebchannel.js") + "</script><script>" +
           ReadResource(":/zelmora/surface/surface.js") + "</script></head><body></body></html>";
}

QVariant TEditingSurface::Call(const QString& script) const
{
    if (page_.isNull())
        throw Error("cannot run a script in the editing surface '" + script.left(40).toStdString() + "'");
    // The callback may come after the wait has given up and this function has left, so it shares
    // ownership of the holder. The optional tells "no answer yet" from an answer without a value,
    // which is an invalid QVariant.
    auto answer = std::make_shared<std::optional<QVariant>>();
    page_->runJavaScript(script, [answer](const QVariant& value) { *answer = value; });
    if (!WaitUntil([&] { return answer->has_value(); }, limits_.Call))
        throw Error(("Поле редактирования не ответило за " + Seconds(limits_.Call) + " с").toStdString());
    return **answer;
}

void TEditingSurface::LoadItem(const std::string& html)
{
    Call("zelmora.load(" + ScriptString(QString::fromStdString(html)) + ")");
    // The flags are cleared once the page has answered; if the call raises Error, the surface
    // still counts as changed if it did before.
    changed_ = false;
    dirty_ = false;
}

void TEditingSurface::TakeBaseline()
{
    changed_ = false;
    Call("zelmora.takeBaseline()");
    // Cleared after the call, so that a report of the old state handled during the wait does not
    // leave the mark set.
    dirty_ = false;
}

bool TEditingSurface::IsModified() const
{
    // A change outside the document settles the question without asking the page.
    if (changed_)
        return true;
    try {
        return Call("zelmora.isDirty()").toBool();
    } catch (const Error&) {
        // A page that does not answer may hold anything: "modified" makes the window ask before it
        // throws changes away.
        return true;
    }
}

TSXContentList TEditingSurface::ReadBack()
{
    // Must come first: it writes sizes and alignment into the page, and the HTML read next has to
    // contain them.
    ReapplyImageOptions();
    return filter_(Call("zelmora.bodyHtml()").toString().toStdString());
}

void TEditingSurface::ExecCommand(std::string_view name, std::optional<std::string> value)
{
    const QString command = ScriptString(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    // No value is passed as the script's null, which differs from an empty string.
    const QString argument = value ? ScriptString(QString::fromStdString(*value)) : QString("null");
    Call("zelmora.exec(" + command + ", " + argument + ")");
}

std::optional<std::uint32_t> TEditingSurface::ForeColor() const
{
    const TCommandState state = commands_.Get("ForeColor");
    return state.Value ? ColorFromCommandValue(*state.Value) : std::nullopt;
}

std::string TEditingSurface::InsertImage(const fs::path& file, std::string_view align)
{
    // The copy is made first, so a file that cannot be copied raises Error before the selection is
    // touched.
    const std::string name = pictures_.CopyIn(file);
    Call("zelmora.insertPicture(" + ScriptString(QString::fromStdString(name)) + ", " +
         ScriptString(QString::fromUtf8(align.data(), static_cast<qsizetype>(align.size()))) + ")");
    return name;
}

std::optional<TSurfacePicture> TEditingSurface::GetSelectedImage()
{
    // Asks the page instead of trusting the last report, which may lag. The returned object holds
    // no data of its own: it reads picture_, so a later state report changes what it gives.
    picture_ = Call("zelmora.selectedPicture()").toMap();
    if (picture_.isEmpty())
        return std::nullopt;
    return TSurfacePicture(*this);
}

std::string TEditingSurface::PictureAttribute(std::string_view name) const
{
    const QString key = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toUpper();
    return picture_.value(key).toString().toStdString();
}

void TEditingSurface::SetPictureAttribute(std::string_view name, std::string_view value)
{
    // The page answers with the picture's attributes after the write, and these replace the cache,
    // so the next read sees the change.
    picture_ = Call("zelmora.setPictureAttribute(" +
                    ScriptString(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))) + ", " +
                    ScriptString(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()))) + ")")
                   .toMap();
}

void TEditingSurface::ReapplyImageOptions()
{
    const QVariantList pictures = Call("zelmora.pictures()").toList();
    QJsonArray changes;
    for (int i = 0; i < pictures.size(); ++i) {
        // The index is the picture's place in the list just received; it is how the collected
        // changes name their picture.
        TPictureRecord picture(i, pictures[i].toMap(), changes);
        TImgOptions options;
        ReadImageOptions(picture, options);
        WriteImageOptions(picture, options);
    }
    if (!changes.isEmpty())
        Call("zelmora.setPicturesAttributes(" + QString::fromUtf8(QJsonDocument(changes).toJson(QJsonDocument::Compact)) +
             ")");
}

void TEditingSurface::InsertSymbol(const std::string& symbol, const std::string& fontName)
{
    Call("zelmora.insertSymbol(" + ScriptString(QString::fromStdString(symbol)) + ", " +
         ScriptString(QString::fromStdString(fontName)) + ")");
    pendingFontName_ = true;
}

void TEditingSurface::ApplyPendingFontName(const std::string& fontName)
{
    if (!pendingFontName_)
        return;
    // Cleared before the command, because ExecCommand waits: a refresh that runs meanwhile finds
    // nothing pending and does not send the face again. A command that fails is not retried.
    pendingFontName_ = false;
    ExecCommand("FontName", fontName);
}

void TEditingSurface::Focus()
{
    view_->setFocus();
    // Sent without waiting for an answer, so giving the focus cannot block or raise an Error for a
    // slow page.
    page_->runJavaScript("zelmora.focus()");
}

void TEditingSurface::DispatchKey(int key, bool shift, bool alt, bool ctrl)
{
    // KeyDown sees each key first, then at most one of the named routines runs. Ctrl+Shift+S
    // without a SaveAndClose routine does nothing more: it does not fall back to Save, which
    // requires Shift to be up.
    if (Keys.KeyDown)
        Keys.KeyDown(key, shift, alt, ctrl);
    if (key == 27 && Keys.Escape)
        Keys.Escape();
    else if (ctrl && key == 'N' && Keys.New)
        Keys.New();
    else if (ctrl && key == 'S' && shift && Keys.SaveAndClose)
        Keys.SaveAndClose();
    else if (ctrl && key == 'S' && !shift && Keys.Save)
        Keys.Save();
}

QString TEditingSurface::StorePicture(const QString& dataUrl)
{
    try {
        return QString::fromStdString(pictures_.SaveDataUrl(dataUrl.toStdString()));
    } catch (const Error& error) {
        // The error is turned into a message and an empty name here, so it does not travel into
        // the web channel's call. A data URL carries the whole picture, so its first 40 characters
        // stand for it in the message.
        RefusePicture(dataUrl.left(40), QString::fromStdString(error.what()));
        return {};
    }
}

void TEditingSurface::RefusePicture(const QString& source, const QString& reason)
{
    const QString text = "Рисунок «" + source + "» не вставлен: " + reason + ".";
    // Shown after the page's call returns: a modal box inside it would hold the page's events.
    QTimer::singleShot(0, this, [this, text] {
        // The panel may have taken the view with it by now; the message then has no parent window.
        desktop::TDialogs::Instance().Message(view_ ? view_->window() : nullptr, QCoreApplication::applicationName(),
                                              text, QMessageBox::Ok, QMessageBox::Warning);
    });
}

}  // namespace zelmora::editor
