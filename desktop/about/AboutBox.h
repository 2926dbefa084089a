#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>
#include <string>

namespace zelmora::desktop {

// The version values of a program, taken from the build; `InternalName` names the program
// ("Quillary", "Wardenry") and captions its message boxes.
struct TAboutInfo {
    std::string CompanyName;
    std::string ProductName;
    std::string ProductVersion;
    std::string Comments;
    std::string FileVersion;
    std::string InternalName;
};

// The values this build was made with, for the program called `internalName`.
TAboutInfo BuildAboutInfo(const std::string& internalName);

// What the about box's labels read, and where its link leads.
struct TAboutTexts {
    std::string ProductNameLbl;
    std::string VersionLbl;
    std::string NoticeLbl;
    std::string CommentsLbl;
    std::string Label1;
    std::string MakerUrl;
};

TAboutTexts AboutTexts(const TAboutInfo& info);

// The about box: the program's name, version and build, the maker's notice and a link to the maker.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(TAboutInfo info, QWidget* parent = nullptr);

    const TAboutInfo Info;

    // Test hook: where the link is sent instead of the desktop's browser.
    void SetUrlOpener(std::function<void(const QUrl&)> opener) { urlOpener_ = std::move(opener); }

public slots:
    void Label1Click();

private:
    QUrl makerUrl_;
    std::function<void(const QUrl&)> urlOpener_;
};

}  // namespace zelmora::desktop
