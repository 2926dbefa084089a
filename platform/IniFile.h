#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

// An INI file read whole into memory, with the rules the programs' settings have always followed:
// section and key names ignore letter case (Cyrillic too), a missing or unreadable value reads as
// its default, integers are decimal, booleans are written 1/0 and read true for any integer but 0.
// A missing or unreadable file reads as empty; changes reach the file only on Save().
class IniFile {
public:
    explicit IniFile(std::filesystem::path file);
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;
    ~IniFile();

    const std::filesystem::path& File() const { return file_; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Names in the order the file holds them (new ones last).
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(std::string_view section) const;
    void DeleteKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);

    // Writes the whole file through a temporary file renamed over it (made on the first save);
    // raises Error naming the file when it cannot be written.
    void Save() const;

private:
    class Store;

    std::filesystem::path file_;
    std::unique_ptr<Store> store_;
};

}  // namespace zelmora
