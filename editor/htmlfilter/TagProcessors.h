#pragma once

#include "editor/htmlfilter/HtmlDomNode.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

// The rules for one tag of the stored vocabulary: where it may stand, whether it is empty, and
// which attributes it keeps with which values.
class TTagProcessor {
public:
    virtual ~TTagProcessor() = default;

    virtual std::string AllowedChildren() const = 0;
    virtual bool IsEmptyElement() const = 0;
    virtual void AddDefaultAttributes(TAttributeList& attributes) const;
    // True keeps the attribute as `newName` = `newValue`; an empty new value removes an entry of
    // that name that the node has already.
    virtual bool FilterAttribute(const std::string& name, const std::string& value, std::string& newName,
                                 std::string& newValue) = 0;
    virtual std::string TagName() const = 0;

    std::unique_ptr<THtmlDomNode> CreateNode(THtmlDomNode* parent, const TAttributeList& source);
    // Values are written between double quotes as they are, so none may need escaping.
    static bool IsSafeValue(std::string_view value);

protected:
    bool AnswerFlag = false;
};

// The twelve processors in the order a tag is looked up.
std::vector<std::unique_ptr<TTagProcessor>> MakeTagProcessors();

// What the root of the tree allows: the same as a table cell.
extern const char* const kRootAllowedChildren;

// A picture's source reduced to the bare file name it names in the test's folder; empty when the
// value names no such file (another scheme, a folder, "..").
std::string PictureFileName(std::string_view source);

}  // namespace zelmora
