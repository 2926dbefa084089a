#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zelmora::editor {

// A picture of the editing surface, seen through its attributes; the surface implements it over its
// document. Attribute names are the HTML ones and ignore letter case.
class IPictureElement {
public:
    virtual ~IPictureElement() = default;
    // The attribute's text, empty when the picture has none.
    virtual std::string GetAttribute(std::string_view name) const = 0;
    virtual void SetAttribute(std::string_view name, std::string_view value) = 0;
    virtual void RemoveAttribute(std::string_view name) = 0;
};

// What the picture dialogs read from and write to a picture. A size of 0 is not known: the picture
// has no size of its own in pixels, and none is written for it.
struct TImgOptions {
    std::string SRC;
    std::string ALIGN;
    int WIDTH = 0;
    int HEIGHT = 0;

    bool operator==(const TImgOptions&) const = default;
};

// The captions of the alignment list, by the index of the ALIGN word in ImageAligns.
inline constexpr std::array<std::string_view, 10> ImageAlignCaptions = {
    "не задано",    "слева",      "справа", "над текстом", "абс. середина",
    "по основанию", "абс. снизу", "снизу",  "посредине",   "сверху"};

// The list position of an ALIGN value (letter case ignored); 0 ("не задано") for an empty or
// unknown one.
int ImageAlignIndex(std::string_view align);

// A size attribute in pixels ("40", "40px"); 0 for a missing one, a percentage or any other text.
int ImageSizeValue(std::string_view text);

void ReadImageOptions(const IPictureElement& element, TImgOptions& options);

// Writes alignment, width and height; the source is left alone. An empty alignment removes the
// attribute. A size of 0 is never written: a pixel size in place is removed so the picture takes
// its own size, while a size the dialogs cannot show (a percentage) stays as it is.
void WriteImageOptions(IPictureElement& element, const TImgOptions& options);

}  // namespace zelmora::editor
