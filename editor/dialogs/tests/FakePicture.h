/*
 * Keeps a picture's attributes in a map, so that tests can run the option functions without an
 * editing surface. Names pass through UpperText on every read and write, so src and SRC reach one
 * entry, and Attributes() has to be searched in upper case.
 */
#pragma once

#include "editor/dialogs/PictureElement.h"
#include "platform/Utf8Text.h"

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace zelmora::editor::testing {

// A picture held as its attribute list, names upper-cased as the document treats them.
class TFakePicture : public IPictureElement {
public:
    TFakePicture(std::initializer_list<std::pair<const std::string, std::string>> attributes = {})
    {
        for (const auto& [name, value] : attributes)
            attributes_[UpperText(name)] = value;
    }

    std::string GetAttribute(std::string_view name) const override
    {
        const auto found = attributes_.find(UpperText(name));
        // A missing attribute reads the same as an empty one; only Attributes() tells them apart.
        return found == attributes_.end() ? std::string() : found->second;
    }
    void SetAttribute(std::string_view name, std::string_view value) override
    {
        attributes_[UpperText(name)] = std::string(value);
    }
    void RemoveAttribute(std::string_view name) override { attributes_.erase(UpperText(name)); }

    const std::map<std::string, std::string>& Attributes() const { return attributes_; }

private:
    std::map<std::string, std::string> attributes_;
};

}  // namespace zelmora::editor::testing
