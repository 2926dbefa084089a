#pragma once

#include <libxml/tree.h>

#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

// One on/off option of a view profile. `Key` names its element in the profile file and its
// style-sheet parameter; `Expression` is used only by the console's results table.
struct TSOSetElement {
    std::string Caption;
    std::string Key;
    bool Selected = false;
    std::string Expression;
};

// One group of view options, kept in the order the dialogs and the style sheets see them.
class TSOViewSettings {
public:
    // Appends an option, not selected until the caller sets it.
    TSOSetElement& AddElement(std::string_view key, std::string_view caption);

    // Each option is selected exactly when `element` holds a child named by its key.
    void ReadChecks(const xmlNode* element);
    // One empty child per selected option, in option order.
    void WriteChecks(xmlNode* element) const;

    std::vector<TSOSetElement> Elements;
};

}  // namespace zelmora
