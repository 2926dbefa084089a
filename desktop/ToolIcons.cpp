#include "desktop/ToolIcons.h"

#include <QColor>
#include <QPixmap>

#include <algorithm>
#include <optional>

// The pictures are compiled into this library; naming their resource here links them into the programs.
static void LoadToolIcons()
{
    Q_INIT_RESOURCE(tool_icons);
}

namespace zelmora::desktop {

namespace {

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Pictures the theme draws in pale grey: beside coloured ones on a tool bar they read as disabled
// while their commands are enabled, so they are shown in a colour of their own, their shading kept.
std::optional<QColor> TintOf(std::string_view name)
{
    if (name == "media-playback-start")
        return QColor(0x2E, 0x8B, 0x37);
    if (name == "document-properties")
        return QColor(0x1F, 0x5F, 0xB0);
    return std::nullopt;
}

QImage Tinted(QImage image, const QColor& tint)
{
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            // Light parts stay light, but no part is left near white.
            const float lightness = std::clamp(0.15f + 0.6f * pixel.lightnessF(), 0.0f, 1.0f);
            image.setPixelColor(x, y, QColor::fromHslF(tint.hslHueF(), tint.hslSaturationF(), lightness, pixel.alphaF()));
        }
    }
    return image;
}

}  // namespace

QString ToolIconFile(std::string_view name, std::string_view size)
{
    return ":/icons/" + Q(size) + "/" + Q(name) + ".png";
}

QImage ToolIconImage(std::string_view name, std::string_view size)
{
    static const bool loaded = (LoadToolIcons(), true);
    (void)loaded;
    const QImage image(ToolIconFile(name, size));
    const std::optional<QColor> tint = TintOf(name);
    return image.isNull() || !tint ? image : Tinted(image, *tint);
}

QIcon ToolIcon(std::string_view name)
{
    QIcon icon;
    for (const char* size : {"24x24", "48x48"})
        if (const QImage image = ToolIconImage(name, size); !image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    return icon.isNull() ? QIcon::fromTheme(Q(name)) : icon;
}

}  // namespace zelmora::desktop
