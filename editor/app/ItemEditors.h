#pragma once

#include "editor/main/MainFrm.h"

namespace zelmora::editor {

class TEditorSettings;

// The program's editor of every item kind for `mainFrm`: questions with the answer dialog, sections and
// messages, their pictures in the main window's folder of the open test. The window and the settings
// must outlive the editors.
TMainFrm::TEditorFactory MakeItemEditorFactory(TMainFrm& mainFrm, TEditorSettings& settings);

}  // namespace zelmora::editor
