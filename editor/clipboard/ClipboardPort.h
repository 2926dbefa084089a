#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zelmora::editor {

// The system clipboard as the items' clipboard needs it: data by MIME type.
class IClipboardPort {
public:
    virtual ~IClipboardPort() = default;
    // Empties the clipboard and leaves `bytes` on it as the only format.
    virtual void SetData(const std::string& mimeType, const std::string& bytes) = 0;
    // Nothing when the clipboard holds no data of that type.
    virtual std::optional<std::string> Data(const std::string& mimeType) const = 0;
    virtual std::vector<std::string> Formats() const = 0;
};

// A clipboard of this process only, for tests and for running without a display.
class TMemoryClipboard : public IClipboardPort {
public:
    void SetData(const std::string& mimeType, const std::string& bytes) override
    {
        formats_.clear();
        formats_[mimeType] = bytes;
    }
    std::optional<std::string> Data(const std::string& mimeType) const override
    {
        const auto found = formats_.find(mimeType);
        return found == formats_.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    std::vector<std::string> Formats() const override
    {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : formats_)
            names.push_back(name);
        return names;
    }
    // Puts one more format beside those there, as another program might.
    void AddData(const std::string& mimeType, const std::string& bytes) { formats_[mimeType] = bytes; }

private:
    std::map<std::string, std::string> formats_;
};

}  // namespace zelmora::editor
