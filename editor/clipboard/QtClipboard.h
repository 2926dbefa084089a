#pragma once

#include "editor/clipboard/ClipboardPort.h"

namespace zelmora::editor {

// The system's clipboard through Qt: between programs it needs a display whose clipboard they share.
class TQtClipboard : public IClipboardPort {
public:
    void SetData(const std::string& mimeType, const std::string& bytes) override;
    std::optional<std::string> Data(const std::string& mimeType) const override;
    std::vector<std::string> Formats() const override;
};

}  // namespace zelmora::editor
