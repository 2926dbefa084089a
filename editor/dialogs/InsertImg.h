#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace zelmora::editor {

// The new-picture dialog's choice: a picture file, typed or browsed for, and its alignment.
class TInsertImg {
public:
    // The browse dialog's filter, in the callers' "description|patterns" form: every picture type the
    // editor, the server's pages and the paper copy all show.
    static constexpr std::string_view Filter =
        "Файлы рисунков (*.png;*.jpg;*.jpeg;*.gif;*.bmp)|*.png;*.jpg;*.jpeg;*.gif;*.bmp";

    // A typed path is taken as it is; the file is looked at only when the picture is inserted.
    void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }
    void SetAlignIndex(int index);

    const std::string& GetFileName() const { return fileName_; }
    int AlignIndex() const { return alignIndex_; }
    // The ALIGN word of the chosen entry, empty for "не задано".
    std::string GetAlign() const;

private:
    std::string fileName_;
    int alignIndex_ = 0;
};

}  // namespace zelmora::editor
