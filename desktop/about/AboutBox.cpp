/*
 * Builds the about box from a program's version values. BuildAboutInfo collects them, AboutTexts
 * turns them into label texts without touching a widget, and TAboutBox lays these out. A click on
 * the link runs through Label1Click to a replaceable opener, which by default is the desktop's
 * browser.
 */
#include "desktop/about/AboutBox.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelmora::desktop {

TAboutInfo BuildAboutInfo(const std::string& internalName)
{
    TAboutInfo info;
    info.CompanyName = "Olmirex";
    info.ProductName = "Zelmora";
    info.ProductVersion = ZELMORA_PRODUCT_VERSION;
    info.FileVersion = ZELMORA_FILE_VERSION;
    info.Comments = "Система компьютерного тестирования";
    info.InternalName = internalName;
    return info;
}

TAboutTexts AboutTexts(const TAboutInfo& info)
{
    TAboutTexts texts;
    // For "Quillary" this reads "Zelmora:Quillary".
    texts.ProductNameLbl = info.ProductName + ":" + info.InternalName;
    texts.VersionLbl = "Версия " + info.ProductVersion + "(Сборка " + info.FileVersion + ")";
    texts.NoticeLbl = "© Все права защищены.\n" + info.CompanyName;
    texts.CommentsLbl = info.Comments;
    texts.MakerUrl = ZELMORA_MAKER_URL;
    texts.Label1 = texts.MakerUrl;
    return texts;
}

namespace {

// The owner deletes the label as its child; the object name lets code find it with findChild.
QLabel* AddLabel(QVBoxLayout& layout, QWidget& owner, const char* name, const std::string& text)
{
    auto* label = new QLabel(QString::fromStdString(text), &owner);
    label->setObjectName(name);
    label->setWordWrap(true);
    layout.addWidget(label);
    return label;
}

}  // namespace

TAboutBox::TAboutBox(TAboutInfo info, QWidget* parent)
    : QDialog(parent)
    , Info(std::move(info))
    , urlOpener_([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    setWindowTitle("О программе");
    // Reads the member Info, because the parameter `info` has already been moved from.
    const TAboutTexts texts = AboutTexts(Info);
    makerUrl_ = QUrl(QString::fromStdString(texts.MakerUrl));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(8);
    QLabel* product = AddLabel(*layout, *this, "ProductNameLbl", texts.ProductNameLbl);
    QFont bigger = product->font();
    bigger.setBold(true);
    bigger.setPointSizeF(bigger.pointSizeF() * 1.4);
    product->setFont(bigger);
    AddLabel(*layout, *this, "VersionLbl", texts.VersionLbl);
    AddLabel(*layout, *this, "NoticeLbl", texts.NoticeLbl);
    AddLabel(*layout, *this, "CommentsLbl", texts.CommentsLbl);
    QLabel* link = AddLabel(*layout, *this, "Label1", "");
    // The label is rich text, so address and caption are escaped. Giving both to one arg() call
    // fills them in a single pass; with two calls, a "%20" in the address could be taken for a
    // place marker.
    link->setText(QString("<a href=\"%1\">%2</a>")
                      .arg(makerUrl_.toString().toHtmlEscaped(), QString::fromStdString(texts.Label1).toHtmlEscaped()));
    link->setTextFormat(Qt::RichText);
    // With this on, QLabel would open the address itself and not emit linkActivated, so
    // Label1Click and the opener would be passed by.
    link->setOpenExternalLinks(false);
    connect(link, &QLabel::linkActivated, this, &TAboutBox::Label1Click);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("OKButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

// The opener is looked up at the click, so one set after construction is used as well.
void TAboutBox::Label1Click() { urlOpener_(makerUrl_); }

}  // namespace zelmora::desktop
