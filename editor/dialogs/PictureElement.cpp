/*
 * Copies a picture's source, alignment and size from its element into options, and writes
 * alignment and size back; the source is only read. A size of 0 in the options stands for no
 * usable pixel size.
 */
#include "editor/dialogs/PictureElement.h"

#include "model/Vocabulary.h"
#include "platform/Utf8Text.h"

#include <charconv>

namespace zelmora::editor {

namespace {

// "0" counts: an item may carry it, and it hides the picture.
bool IsPixelSize(std::string_view text)
{
    std::string value = LowerText(Trim(text));
    if (value.ends_with("px"))
        value.resize(value.size() - 2);
    return !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
}

// Zero removes only a pixel size. "50%" is read as 0 by ImageSizeValue, so writing that 0 back
// leaves it in place, while "120px" is removed.
void WriteSize(IPictureElement& element, std::string_view name, int value)
{
    if (value > 0) {
        element.SetAttribute(name, std::to_string(value));
        return;
    }
    if (IsPixelSize(element.GetAttribute(name)))
        element.RemoveAttribute(name);
}

}  // namespace

// Index 0 is the answer for an empty or unknown value, so the search starts at 1.
int ImageAlignIndex(std::string_view align)
{
    const std::string lower = LowerText(Trim(align));
    for (std::size_t i = 1; i < ImageAligns.size(); ++i) {
        if (ImageAligns[i] == lower)
            return static_cast<int>(i);
    }
    return 0;
}

// The number must fill the text: "120px" gives 120, while "50%", "12.5", "120 px", "-5" and an
// overflow give 0.
int ImageSizeValue(std::string_view text)
{
    std::string value = LowerText(Trim(text));
    if (value.size() > 2 && value.ends_with("px"))
        value.resize(value.size() - 2);
    int result = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), result);
    if (error != std::errc() || end != value.data() + value.size() || result < 0)
        return 0;
    return result;
}

void ReadImageOptions(const IPictureElement& element, TImgOptions& options)
{
    options.SRC = element.GetAttribute("SRC");
    options.ALIGN = element.GetAttribute("ALIGN");
    options.WIDTH = ImageSizeValue(element.GetAttribute("WIDTH"));
    options.HEIGHT = ImageSizeValue(element.GetAttribute("HEIGHT"));
}

void WriteImageOptions(IPictureElement& element, const TImgOptions& options)
{
    if (options.ALIGN.empty())
        element.RemoveAttribute("ALIGN");
    else
        element.SetAttribute("ALIGN", options.ALIGN);
    WriteSize(element, "WIDTH", options.WIDTH);
    WriteSize(element, "HEIGHT", options.HEIGHT);
}

}  // namespace zelmora::editor
