/*
 * Prepares what the paper copy tests run on: an environment guard that remembers the old
 * ZELMORA_HOME and puts it back, a loader for the demo test, and a generator of test files in
 * memory.
 */
#include "editor/papercopy/tests/PaperCopyTestSupport.h"

#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"

namespace zelmora::editor::testing {

ScopedSourceHome::ScopedSourceHome()
{
    if (const char* home = std::getenv("ZELMORA_HOME"))
        previous_ = home;
    setenv("ZELMORA_HOME", SourcePrograms().c_str(), 1);
}

ScopedSourceHome::~ScopedSourceHome()
{
    // An empty optional means the variable was unset, which differs from set to an empty string,
    // so it is removed again.
    if (previous_)
        setenv("ZELMORA_HOME", previous_->c_str(), 1);
    else
        unsetenv("ZELMORA_HOME");
}

void LoadDemo(TTestDoc& document)
{
    RegisterQuestionKinds();
    TTestParserObj().LoadFromFile(DemoFolder() / "content.xml", document);
}

std::string TestWithoutSections(int questions)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE test SYSTEM \"XTF_v1p1.dtd\">"
                       "<test><name>Без секций</name><author>Автор</author><questions>";
    // Numbering starts at 1: the first question is q1, with "да 1" rated 1 and "нет 1" rated 0. A
    // count of 0 leaves the questions element empty.
    for (int i = 1; i <= questions; ++i) {
        const std::string n = std::to_string(i);
        text += "<single id=\"q" + n + "\" random=\"n\" format=\"custom\"><p>Вопрос номер " + n +
                " <img src=\"triangle.png\" width=\"20\" height=\"16\"/></p>"
                "<answer rating=\"1\">да " + n + "</answer><answer rating=\"0\">нет " + n + "</answer></single>";
    }
    return text + "</questions></test>";
}

}  // namespace zelmora::editor::testing
