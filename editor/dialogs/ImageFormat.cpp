/*
 * Holds a picture's format between reading and writing: sizes are clamped to 0..MaxSize, so 40000
 * becomes 32767, and the alignment stays an index until Apply turns it into its word.
 */
#include "editor/dialogs/ImageFormat.h"

#include "model/Vocabulary.h"

#include <algorithm>
#include <stdexcept>

namespace zelmora::editor {

void TImageFormat::SetImage(IPictureElement& element)
{
    element_ = &element;
    // Cleared so that nothing of a picture set earlier remains where this one gives no value.
    options_ = {};
    ReadImageOptions(element, options_);
    alignIndex_ = ImageAlignIndex(options_.ALIGN);
    SetWidth(options_.WIDTH);
    SetHeight(options_.HEIGHT);
}

void TImageFormat::SetAlignIndex(int index)
{
    alignIndex_ = std::clamp(index, 0, static_cast<int>(ImageAligns.size()) - 1);
}

void TImageFormat::SetWidth(int width)
{
    options_.WIDTH = std::clamp(width, 0, MaxSize);
}

void TImageFormat::SetHeight(int height)
{
    options_.HEIGHT = std::clamp(height, 0, MaxSize);
}

void TImageFormat::Apply()
{
    if (!element_)
        throw std::logic_error("cannot write picture format 'no picture'");
    options_.ALIGN = std::string(ImageAligns[alignIndex_]);
    WriteImageOptions(*element_, options_);
}

}  // namespace zelmora::editor
