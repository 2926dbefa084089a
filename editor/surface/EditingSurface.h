#pragma once

#include "editor/dialogs/PictureElement.h"
#include "editor/htmlfilter/SXContentList.h"
#include "editor/surface/CommandTable.h"
#include "editor/surface/PictureStore.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QWebEnginePage;
class QWebEngineProfile;
class QWebChannel;
class QWidget;

namespace zelmora::editor {

class TEditingSurface;
class TEventHandler;
class TMyCustomWB;

// Turns the HTML read back from the surface into the stored vocabulary: HTML runs separated by
// answer fields.
using THtmlFilter = std::function<TSXContentList(const std::string& html)>;

// The editor's content filter, the one every surface reads back through unless given another.
TSXContentList FilterBodyHtml(const std::string& html);

// How long the surface waits for the browser. The browser runs in another process; a wait that
// passes its limit raises Error instead of hanging the window.
struct TSurfaceLimits {
    std::chrono::milliseconds SetUp = std::chrono::seconds(20);
    std::chrono::milliseconds Call = std::chrono::seconds(5);
};

// The keys typed into the document that its window acts on. Ctrl+N and Ctrl+S never reach the
// document itself.
struct TSurfaceKeys {
    std::function<void(int keyCode, bool shift, bool alt, bool ctrl)> KeyDown;
    std::function<void()> Escape;
    std::function<void()> New;
    std::function<void()> Save;
    std::function<void()> SaveAndClose;
};

// The picture selected on the surface, read and written by attribute name (SRC, ALIGN, WIDTH,
// HEIGHT), so that the picture dialogs work on it. Valid while the surface lives.
class TSurfacePicture : public IPictureElement {
public:
    explicit TSurfacePicture(TEditingSurface& surface) : surface_(&surface) {}
    // WIDTH and HEIGHT without an attribute give the size shown, once the picture is loaded.
    std::string GetAttribute(std::string_view name) const override;
    // An empty value, or a width or height that is not a positive number, removes the attribute.
    void SetAttribute(std::string_view name, std::string_view value) override;
    void RemoveAttribute(std::string_view name) override { SetAttribute(name, {}); }

private:
    TEditingSurface* surface_;
};

// The HTML editing surface of the item editors: a browser view in design mode on a panel of the
// window, loading an item's HTML, noticing changes, running formatting commands, inserting
// pictures and symbols, and reading the HTML back through the content filter. User-interface
// thread only.
class TEditingSurface : public QObject {
    Q_OBJECT

public:
    // Puts the view on `panel`, filling it, and waits until the document is ready for editing.
    // Relative picture names resolve in `workFolder`, where inserted pictures are copied. A null
    // profile is the program's default one. Raises Error when the browser is not ready in time.
    TEditingSurface(QWidget& panel, QWebEngineProfile* profile, std::filesystem::path workFolder,
                    TSurfaceLimits limits = {});
    ~TEditingSurface() override;

    TMyCustomWB& Browser() const { return *view_; }
    QWebEnginePage& Page() const;
    const std::filesystem::path& WorkFolder() const { return pictures_.Folder(); }

    TSurfaceKeys Keys;
    // An empty filter puts back the content filter.
    void SetFilter(THtmlFilter filter) { filter_ = filter ? std::move(filter) : THtmlFilter(FilterBodyHtml); }

    // Replaces the body's content by the item's HTML and takes the baseline.
    void LoadItem(const std::string& html);
    // From now on "modified" means changed since this call.
    void TakeBaseline();
    // Changed since the baseline, in the document or outside it (SetChanged). Asks the page, within
    // the call limit; a page that does not answer counts as modified.
    bool IsModified() const;
    // What the page last pushed, for a window's look (a title mark); never waits, may lag a keystroke.
    bool LastReportedModified() const { return changed_ || dirty_; }
    // Marks a change made outside the document (a field of the window).
    void SetChanged() { changed_ = true; }
    // Writes every picture's alignment and known size back as its attributes, then gives the
    // body's HTML (the BODY element itself included) through the filter: the items for the question
    // and answer editors, the joined text for the message editor.
    TSXContentList ReadBack();
    std::string ReadBackText() { return ReadBack().GetText(); }

    // Runs a formatting command on the selection; "ForeColor" takes a colour as ColorCommandValue
    // makes it.
    void ExecCommand(std::string_view name, std::optional<std::string> value = std::nullopt);
    // The state the page last reported; never waits.
    TCommandState CommandState(std::string_view name) const { return commands_.Get(name); }
    std::optional<std::uint32_t> ForeColor() const;

    // Copies the picture into the working folder under a fresh name and puts
    // <img src="name" align="align"> in place of the selection (a selected picture is replaced).
    // Returns the new name.
    std::string InsertImage(const std::filesystem::path& file, std::string_view align);
    // The selected picture; never an answer-field marker.
    std::optional<TSurfacePicture> GetSelectedImage();
    // Whether the page last reported a selected picture; never waits.
    bool PictureSelected() const { return !picture_.isEmpty(); }
    // Every picture, answer-field markers included, gets its options written back by the picture
    // dialogs' rules: a size known only from the loaded picture becomes an attribute, and a size
    // of 0 is never written.
    void ReapplyImageOptions();

    // Puts the symbol, wrapped in <font face="fontName">, in place of the selection (a selected
    // picture is replaced); the next refresh re-applies the window's font name to further typing.
    void InsertSymbol(const std::string& symbol, const std::string& fontName);
    bool PendingFontName() const { return pendingFontName_; }
    void ApplyPendingFontName(const std::string& fontName);

    // Gives the keyboard focus to the document.
    void Focus();

    // Runs a script in the page and waits for its value. Raises Error when the page does not answer
    // within the call limit.
    QVariant Call(const QString& script) const;

signals:
    // The page reported a new command state or picture selection.
    void StateChanged();

private:
    friend class TSurfacePicture;

    std::string PictureAttribute(std::string_view name) const;
    void SetPictureAttribute(std::string_view name, std::string_view value);
    QString PageHtml() const;
    void DispatchKey(int key, bool shift, bool alt, bool ctrl);
    QString StorePicture(const QString& dataUrl);
    void RefusePicture(const QString& source, const QString& reason);

    TSurfaceLimits limits_;
    TPictureStore pictures_;
    QPointer<TMyCustomWB> view_;
    QPointer<QWebEnginePage> page_;
    QPointer<QWebChannel> channel_;
    QPointer<TEventHandler> handler_;
    THtmlFilter filter_ = FilterBodyHtml;
    TCommandCache commands_;
    QVariantMap picture_;
    bool ready_ = false;
    bool dirty_ = false;
    bool changed_ = false;
    bool pendingFontName_ = false;
};

// `text` as a string literal of a script.
QString ScriptString(const QString& text);

}  // namespace zelmora::editor
