/*
 * Keeps a mark profile in memory between reading its file and writing it back. LoadProfile fills
 * the name, the default mark and the rows, the row methods change that copy, and Save builds a
 * fresh TMarkProfile from it. An empty fileName_ means a new file is added; otherwise the stored
 * one is rewritten through opened_, which LoadProfile opened for that file.
 */
#include "console/profiledlgs/MarkProfileEdit.h"

#include "model/ListIndex.h"
#include "platform/Errors.h"
#include "platform/Utf8Text.h"

namespace zelmora::console {

// The ending is compared without case: "five3.xml" and "five3.XML" both give "five3". A name with
// another ending comes back whole.
std::string ProfileNameOf(const std::string& fileName)
{
    constexpr std::string_view extension = ".xml";
    if (fileName.size() >= extension.size() &&
        SameTextNoCase(std::string_view(fileName).substr(fileName.size() - extension.size()), extension))
        return fileName.substr(0, fileName.size() - extension.size());
    return fileName;
}

std::string NotAProfileMessage(const std::string& fileName, bool view)
{
    return "Файл " + fileName + " не является профилем " + (view ? "отображения" : "оценок") +
           " или повреждён.\r\nФайл оставлен без изменений.";
}

void TMarkProfileEdit::LoadProfile(const std::string& fileName, bool copy)
{
    // The file is read into locals first, so a refused file leaves the previous profile's members
    // as they were.
    TMarkProfile profile;
    std::string name;
    if (fileName.empty()) {
        name = ProfileNameOf(data_.ProfileFolders().NewMarkProfileName(kNewBase));
    } else {
        const auto stored = data_.ProfileFolders().LoadMarkProfile(fileName);
        if (!stored)
            throw Error(NotAProfileMessage(fileName, false));
        profile = *stored;
        name = ProfileNameOf(copy ? data_.ProfileFolders().NewMarkProfileName(ProfileNameOf(fileName)) : fileName);
    }
    fileName_ = copy ? std::string() : fileName;
    // One edit object serves many profiles. A new or copied profile opens no record, so the last
    // file's record has to be dropped here.
    opened_.Forget();
    if (!fileName_.empty())
        opened_.Open(data_, TRecordKind::MarkProfile, -1, fileName_);
    name_ = std::move(name);
    defaultMark_ = profile.DefaultMark;
    rows_.assign(profile.Elements.begin(), profile.Elements.end());
}

void TMarkProfileEdit::AddRow(int threshold, std::string mark) { rows_.push_back({threshold, std::move(mark)}); }

void TMarkProfileEdit::SetRow(int index, int threshold, std::string mark)
{
    CheckListIndex(index, static_cast<int>(rows_.size()));
    rows_[static_cast<std::size_t>(index)] = {threshold, std::move(mark)};
}

void TMarkProfileEdit::DeleteRow(int index)
{
    CheckListIndex(index, static_cast<int>(rows_.size()));
    rows_.erase(rows_.begin() + index);
}

std::string TMarkProfileEdit::Save()
{
    // Both checks come before the folder calls, so a refusal writes nothing.
    TProfileFolders::CheckProfileName(name_);
    if (defaultMark_.empty())
        throw Error("Минимальная оценка не задана");
    TMarkProfile profile;
    profile.DefaultMark = defaultMark_;
    for (const TMarkElement& row : rows_)
        profile.Elements.Add(row.Threshold, row.Mark);
    if (!fileName_.empty())
        opened_.Save(data_, [&] { data_.ProfileFolders().UpdateMarkProfile(fileName_, profile); });
    else
        fileName_ = data_.ProfileFolders().AddMarkProfile(name_ + ".XML", profile);
    return fileName_;
}

}  // namespace zelmora::console
