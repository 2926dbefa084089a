#pragma once

#include "editor/dialogs/PictureElement.h"

namespace zelmora::editor {

// The picture format dialog's decisions: the alignment entry and the two sizes it shows for a
// picture, and what OK writes back into that picture.
class TImageFormat {
public:
    static constexpr int MaxSize = 32767;

    // Reads the picture; the element must outlive the dialog's showing.
    void SetImage(IPictureElement& element);

    void SetAlignIndex(int index);
    void SetWidth(int width);
    void SetHeight(int height);

    int AlignIndex() const { return alignIndex_; }
    int Width() const { return options_.WIDTH; }
    int Height() const { return options_.HEIGHT; }
    const TImgOptions& Options() const { return options_; }

    // OK: writes the chosen alignment and sizes into the picture.
    void Apply();

private:
    IPictureElement* element_ = nullptr;
    TImgOptions options_;
    int alignIndex_ = 0;
};

}  // namespace zelmora::editor
