/*
 * Keeps the settings of one INI file in memory through SimpleIni, with typed reads that fall back
 * on a default. The constructor loads the file once; reads and changes then work on the store
 * alone, and nothing reaches the disk until Save. Numbers and flags are held as text, so their
 * writers go through WriteString, and ReadBool goes through ReadInteger. A file that is missing or
 * cannot be parsed counts as empty.
 */
#include "platform/IniFile.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/NumberText.h"
#include "platform/Utf8Text.h"

// The library's template bodies are compiled here for our own name comparison.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace zelmora {

namespace {

// Orders names as Windows compares them: without regard to case in every script.
struct NoCaseLess {
    // Names that compare equal are one entry to the store, so "Port" and "PORT" share a value.
    bool operator()(const char* left, const char* right) const { return CompareTextNoCase(left, right) < 0; }
};

using IniStore = CSimpleIniTempl<char, NoCaseLess, SI_ConvertA<char>>;

// Reads the file's bytes; a missing or unreadable file reads as empty.
std::string ReadIfPresent(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream content;
    content << in.rdbuf();
    // A read that broke off gives nothing, so that half a file is not taken for the whole.
    return in.bad() ? std::string() : std::move(content).str();
}

// The list is taken by value because it is sorted in place. Entries point into the store's memory,
// so the names are copied out and outlive later changes.
std::vector<std::string> InLoadOrder(IniStore::TNamesDepend names)
{
    names.sort(IniStore::Entry::LoadOrder());
    std::vector<std::string> result;
    for (const IniStore::Entry& entry : names)
        result.emplace_back(entry.pItem);
    return result;
}

}  // namespace

class IniFile::Store : public IniStore {
public:
    // With multiKey off, a repeated key holds a single value, the last one read.
    Store() : IniStore(/*isUtf8=*/true, /*multiKey=*/false, /*multiLine=*/false)
    {
        SetQuotes(true);
        // Writes "key=value" without spaces around the sign.
        SetSpaces(false);
    }
};

IniFile::IniFile(std::filesystem::path file) : file_(std::move(file)), store_(std::make_unique<Store>())
{
    const std::string content = ReadIfPresent(file_);
    // Data refused midway may have filled part of the store; Reset drops it.
    if (!content.empty() && store_->LoadData(content) < 0)
        store_->Reset();
}

IniFile::~IniFile() = default;

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    // The views need not end in a zero, hence the copies. The null default tells an absent key
    // from an empty value, which is returned as it is.
    const char* value = store_->GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
    return value != nullptr ? std::string(value) : std::string(defaultValue);
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const
{
    const char* value = store_->GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
    if (value == nullptr)
        return defaultValue;
    // A value that is present but does not parse gives the default as well.
    return TryParseInt(Trim(value)).value_or(defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    // The default travels as 1 or 0, and each number except 0 reads as true, so 2 does too.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // SimpleIni's errors are below 0; its results for an inserted or updated value are positive.
    if (store_->SetValue(std::string(section).c_str(), std::string(key).c_str(), std::string(value).c_str()) < 0)
        throw Error("cannot store the value of '" + std::string(key) + "' in '" + file_.string() + "'");
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

bool IniFile::SectionExists(std::string_view section) const
{
    return store_->GetSection(std::string(section).c_str()) != nullptr;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const
{
    return store_->KeyExists(std::string(section).c_str(), std::string(key).c_str());
}

std::vector<std::string> IniFile::Sections() const
{
    IniStore::TNamesDepend names;
    store_->GetAllSections(names);
    return InLoadOrder(std::move(names));
}

std::vector<std::string> IniFile::Keys(std::string_view section) const
{
    IniStore::TNamesDepend names;
    // An unknown section leaves the list empty, so the result is empty and not an error.
    store_->GetAllKeys(std::string(section).c_str(), names);
    return InLoadOrder(std::move(names));
}

void IniFile::DeleteKey(std::string_view section, std::string_view key)
{
    // The section stays, even when its last key goes.
    store_->Delete(std::string(section).c_str(), std::string(key).c_str());
}

// A null key stands for the whole section with its keys.
void IniFile::EraseSection(std::string_view section) { store_->Delete(std::string(section).c_str(), nullptr); }

void IniFile::Save() const
{
    std::string content;
    // The text is built in memory first, so a failure here leaves the file on disk untouched.
    if (store_->Save(content) < 0)
        throw Error("cannot write file '" + file_.string() + "'");
    ReplaceFileAtomically(file_, content);
}

}  // namespace zelmora
