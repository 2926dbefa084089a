#include "editor/app/QuillaryApp.h"

#include "editor/main/MainFrm.h"
#include "editor/settings/EditorSettings.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"

namespace zelmora::editor {

TQuillaryApp::TQuillaryApp() : TQuillaryApp(std::make_unique<TEditorSettings>()) {}

TQuillaryApp::TQuillaryApp(std::unique_ptr<TEditorSettings> settings) : settings_(std::move(settings))
{
    RegisterQuestionKinds();
    settings_->LoadSettings();
    parser_ = std::make_unique<TTestParserObj>();
    mainFrm_ = std::make_unique<TMainFrm>(*settings_, *parser_);
}

TQuillaryApp::~TQuillaryApp() = default;

void TQuillaryApp::Start(const QStringList& arguments)
{
    settings_->RestoreFormPlacement(*mainFrm_, "MainFrm", true);
    mainFrm_->show();
    if (!arguments.isEmpty())
        mainFrm_->OpenCommandLineFile(arguments.front());
}

}  // namespace zelmora::editor
