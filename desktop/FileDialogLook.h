#pragma once

class QFileDialog;

namespace zelmora::desktop {

// Makes Qt's own file dialog fit for the programs: a size that shows its list within the screen, the
// detail view with columns wide enough for a file's kind and date, and sizes and dates written in the
// programs' Russian whatever language the system runs in.
void DressFileDialog(QFileDialog& dialog);

}  // namespace zelmora::desktop
