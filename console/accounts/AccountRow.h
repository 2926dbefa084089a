#pragma once

#include <string>
#include <vector>

namespace zelmora::console {

// What an account dialog closed with OK hands the main window for its list: the record's key, the
// row's caption and sub-item texts, and the row's image.
struct TAccountRow {
    int Key = -1;
    std::vector<std::string> Texts;
    int ImageIndex = 0;
};

}  // namespace zelmora::console
