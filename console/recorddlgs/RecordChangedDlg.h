#pragma once

#include "console/storage/RecordChanged.h"

#include <functional>

class QWidget;

namespace zelmora::console {

// Runs a dialog's save. When another console changed the record since the dialog read it, nothing
// was written: the administrator is told what changed and chooses between the record as it is now
// (`reload` shows it) and his own input (`keep`, so that his next OK writes it). False then, and
// the dialog stays open; other failures go on to the caller.
bool SaveOrOfferReload(QWidget* dialog, const std::function<void()>& save, const std::function<void()>& reload,
                       const std::function<void(const ERecordChanged&)>& keep);

}  // namespace zelmora::console
