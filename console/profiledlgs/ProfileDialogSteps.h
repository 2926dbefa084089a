#pragma once

#include "console/recorddlgs/RecordChangedDlg.h"
#include "console/storage/RecordGone.h"
#include "platform/Errors.h"

#include <QDialog>

#include <exception>
#include <functional>
#include <string>

namespace zelmora::console {

// What the mark and view profile dialogs do alike with the profile file they edit (`Edit` is the
// dialog's logic class: LoadProfile, Save, FileName, KeepOwnInput).

// Says in the dialog, as a warning under its own caption, why the profile could not be read or saved.
void ShowProfileFailure(QDialog& dialog, const std::exception& failure);

// Reads the profile into the edit before the dialog shows; false, with the failure said, when the
// file cannot be read. A profile file removed meanwhile (ERecordGone) goes on to the caller.
template <class Edit>
bool LoadProfileInto(QDialog& dialog, Edit& edit, const std::string& fileName, bool copy)
{
    try {
        edit.LoadProfile(fileName, copy);
        return true;
    } catch (const ERecordGone&) {
        throw;
    } catch (const Error& error) {
        ShowProfileFailure(dialog, error);
        return false;
    }
}

// Saves the edited profile at OK. When another console changed the file meanwhile, nothing is
// written and the administrator chooses between the file as it is now (`show` puts it on screen)
// and his own input; a profile file removed meanwhile closes the dialog (`gone` keeps it for the
// caller); any other failure is said and the dialog stays open. True once saved.
template <class Edit>
bool SaveProfile(QDialog& dialog, TGoneRecordLatch& gone, Edit& edit, const std::function<void()>& show)
{
    bool saved = false;
    try {
        // LoadProfile raises ERecordGone when the file is gone by the time it is read again.
        if (!gone.Run([&] {
                saved = SaveOrOfferReload(
                    &dialog, [&] { edit.Save(); },
                    [&] {
                        edit.LoadProfile(edit.FileName(), false);
                        show();
                    },
                    [&](const ERecordChanged& changed) { edit.KeepOwnInput(changed); });
            })) {
            dialog.reject();
            return false;
        }
    } catch (const Error& error) {
        ShowProfileFailure(dialog, error);
        return false;
    }
    return saved;
}

}  // namespace zelmora::console
