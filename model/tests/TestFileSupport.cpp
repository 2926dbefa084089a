/*
 * Sets up the surroundings that the test file tests run in and turns a loaded document into text
 * they can compare. While a ScopedTestSchemas object lives, ZELMORA_HOME names its temporary
 * program folder; nested objects must end in reverse order, as the destructor puts back what its
 * own constructor found. TestFileText() supplies the prolog for a document written inside a test,
 * and DumpTestDoc() walks the document that a load filled in.
 */
#include "model/tests/TestFileSupport.h"

#include "model/TestDoc.h"
#include "model/TestFileVocabulary.h"
#include "model/kinds/number/NumberAnswer.h"

#include <cstdlib>
#include <sstream>

namespace zelmora::testing {

namespace fs = std::filesystem;

ScopedTestSchemas::ScopedTestSchemas(bool copySchemas)
{
    fs::create_directories(root_.Path() / "Programs");
    fs::create_directories(SchemaFolder());
    if (copySchemas) {
        for (const char* name : {"XTF_v1p1.dtd", "XTF_v1p0.dtd"})
            fs::copy_file(fs::path(ZELMORA_SOURCE_DIR) / "data/Shared/XTFShemes" / name, SchemaFolder() / name);
    }
    // The old value is copied before setenv() replaces it, since getenv() returns a pointer into
    // the environment. An unset variable leaves previous_ without a value, which the destructor
    // answers with unsetenv().
    if (const char* home = std::getenv("ZELMORA_HOME"))
        previous_ = home;
    ::setenv("ZELMORA_HOME", (root_.Path() / "Programs").c_str(), 1);
}

// The body runs before root_ is destroyed, so the variable stops naming the temporary folder while
// its owner still exists.
ScopedTestSchemas::~ScopedTestSchemas()
{
    if (previous_)
        ::setenv("ZELMORA_HOME", previous_->c_str(), 1);
    else
        ::unsetenv("ZELMORA_HOME");
}

fs::path ScopedTestSchemas::SchemaFolder() const { return root_.Path() / "Shared/XTFShemes"; }

fs::path ScopedTestSchemas::ProgramFile(std::string_view name) const { return root_.Path() / "Programs" / name; }

namespace {

std::string Join(const TIntegerList& list)
{
    std::string text;
    // The comma goes in front of a value once there is text: {3, 4} gives "3,4", and an empty list
    // gives an empty text.
    for (const int value : list)
        text += (text.empty() ? "" : ",") + std::to_string(value);
    return text;
}

}  // namespace

std::string TestFileText(std::string_view body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE test SYSTEM \"XTF_v1p1.dtd\">\n" +
           std::string(body);
}

// Strings stand in brackets so that an empty one or a blank at either end shows in a comparison.
std::string DumpTestDoc(const TTestDoc& doc)
{
    std::ostringstream out;
    out << "name [" << doc.Name << "]\nauthor [" << doc.Author << "]\n";
    for (const std::string& line : doc.Abstract)
        out << "abstract [" << line << "]\n";
    for (const TQuestion& q : doc.Questions) {
        out << "question " << q.Index << ' ' << q.KindName() << " id [" << q.Id << "] shuffle " << q.Shuffle
            << " free " << q.FreeLayout << '\n';
        for (const TQuestContentItem& item : q.Content) {
            if (const auto* run = std::get_if<TStrItm>(&item))
                out << "  run [" << run->Text << "]\n";
            else
                out << "  slot " << std::get<TAnswLinkItm>(item).AnswerIndex << '\n';
        }
        for (const TAnswer& a : q.Answers) {
            out << "  answer rating " << a.Rating << " right [" << a.Right << "] text [" << a.Text << "]";
            // The cast gives null for an answer of another kind, whose line then ends without a
            // range.
            if (const auto* number = dynamic_cast<const TNumberAnswer*>(&a))
                out << " range " << number->Low << ".." << number->High;
            out << '\n';
        }
    }
    for (const TSection& s : doc.Sections) {
        out << "section " << s.Index << " id [" << s.Id << "] name [" << s.Name << "]\n";
        const auto pools = s.Pools();
        // The element names are taken by position, so kPoolElements must keep the order in which
        // Pools() returns the pools.
        for (std::size_t i = 0; i < pools.size(); ++i)
            out << "  " << test_file::kPoolElements[i] << " [" << Join(pools[i]->Indexes) << "] count "
                << pools[i]->RequestedCount << " shuffle " << pools[i]->Shuffle << '\n';
    }
    for (const TTestMessage& m : doc.Messages) {
        out << "message " << (m.TargetKind == TMessageTarget::Sections ? "sections" : "questions") << " targets ["
            << Join(m.Targets) << "] results [" << Join(m.Results) << "] text [" << m.Text << "]\n";
    }
    return out.str();
}

}  // namespace zelmora::testing
