#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelmora {

// One output item of the HTML filter: a run of HTML, or the place of an answer field.
struct TSXContentItem {
    static constexpr std::uint8_t kHtml = 0;
    static constexpr std::uint8_t kAnswerField = 1;

    std::string Text;
    std::uint8_t Kind = kHtml;
    bool operator==(const TSXContentItem&) const = default;
};

// The filter's result: HTML runs separated only by answer fields.
class TSXContentList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    const TSXContentItem& Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    const std::vector<TSXContentItem>& All() const { return items_; }

    // An HTML run right after another joins it; returns the index of the item written.
    int AddItem(std::uint8_t kind, const std::string& text);
    void Clear() { items_.clear(); }
    // Every HTML run followed by CR LF; answer fields are left out.
    std::string GetText() const;

private:
    std::vector<TSXContentItem> items_;
};

}  // namespace zelmora
