/*
 * Keeps a view profile in memory between reading its file and writing it back. LoadProfile
 * replaces the whole profile_, the setters change it in place, and Save hands it to the folder, as
 * a new file while fileName_ is empty and over the stored one otherwise. The setters also hold the
 * rule that the protocol is off whenever the results are off.
 */
#include "console/profiledlgs/ViewProfileEdit.h"

#include "console/profiledlgs/MarkProfileEdit.h"
#include "model/ListIndex.h"
#include "platform/Errors.h"

namespace zelmora::console {

void TViewProfileEdit::LoadProfile(const std::string& fileName, bool copy)
{
    // As in the mark editor, a refused file throws before any member changes.
    TViewProfile profile;
    std::string name;
    if (fileName.empty()) {
        name = ProfileNameOf(data_.ProfileFolders().NewViewProfileName(kNewBase));
    } else {
        const auto stored = data_.ProfileFolders().LoadViewProfile(fileName);
        if (!stored)
            throw Error(NotAProfileMessage(fileName, true));
        profile = *stored;
        name = ProfileNameOf(copy ? data_.ProfileFolders().NewViewProfileName(ProfileNameOf(fileName)) : fileName);
    }
    fileName_ = copy ? std::string() : fileName;
    opened_.Forget();
    if (!fileName_.empty())
        opened_.Open(data_, TRecordKind::ViewProfile, -1, fileName_);
    name_ = std::move(name);
    profile_ = std::move(profile);
    // A file may hold the protocol without the results; the editor never shows that pair.
    SetShowResults(profile_.ShowResults);
}

// Indexes 0 to 2 are accepted; the check must come before the cast, which would take any number.
void TViewProfileEdit::SetRunMode(int index)
{
    CheckListIndex(index, 3);
    profile_.RunMode = static_cast<TViewRunMode>(index);
}

void TViewProfileEdit::SetShowResults(bool on)
{
    profile_.ShowResults = on;
    if (!on)
        profile_.ShowReport = false;
}

// Asking for the protocol while the results are off leaves it off.
void TViewProfileEdit::SetShowReport(bool on) { profile_.ShowReport = on && profile_.ShowResults; }

TSOViewSettings& TViewProfileEdit::Group(int group)
{
    CheckListIndex(group, static_cast<int>(kGroupNames.size()));
    // The order must match kGroupNames: 0 run, 1 end, 2 protocol.
    TSOViewSettings* groups[] = {&profile_.RunSettings, &profile_.EndSettings, &profile_.ReportSettings};
    return *groups[group];
}

const std::vector<TSOSetElement>& TViewProfileEdit::Options(int group) const
{
    // Group just picks a member, so casting const away changes nothing, and the options go out as
    // const again.
    return const_cast<TViewProfileEdit*>(this)->Group(group).Elements;
}

void TViewProfileEdit::SetOption(int group, int index, bool on)
{
    std::vector<TSOSetElement>& options = Group(group).Elements;
    CheckListIndex(index, static_cast<int>(options.size()));
    options[static_cast<std::size_t>(index)].Selected = on;
}

std::string TViewProfileEdit::Save()
{
    TProfileFolders::CheckProfileName(name_);
    if (!fileName_.empty())
        opened_.Save(data_, [&] { data_.ProfileFolders().UpdateViewProfile(fileName_, profile_); });
    else
        fileName_ = data_.ProfileFolders().AddViewProfile(name_ + ".XML", profile_);
    return fileName_;
}

}  // namespace zelmora::console
