/*
 * Builds list-mode pages by walking the sections and sending their open questions through the base
 * class's PutQuestion. First and later pages share ListPage, and only the first resets the counter
 * that supplies question numbers.
 */
#include "model/ListOutManager.h"

#include "model/PageWriter.h"
#include "model/Section.h"

namespace zelmora {

TListOutManager::TListOutManager(TMessagesList* messages, int level, TSectionList* sections)
    : TOutManager(messages, level, sections)
{
    // Runs here because the virtual FirstPage cannot reach this class from the base constructor.
    First();
}

int TListOutManager::CurrentLevel() const
{
    return Sections().Empty() ? kMaximumLevel : Sections().Items(0).Level;
}

bool TListOutManager::FirstPage(std::vector<std::string>& lines)
{
    counter_ = 0;
    return ListPage(lines);
}

bool TListOutManager::NextPage(std::vector<std::string>& lines, bool) { return ListPage(lines); }

bool TListOutManager::ListPage(std::vector<std::string>& lines)
{
    TPageWriter writer(lines);
    bool written = false;
    for (TSection& section : Sections()) {
        // Set before the skip test, so sections left off the page get the run's level too.
        section.SetLevel(Level());
        if (section.Answered || section.Selection.Empty())
            continue;
        writer.SectionOpening(section);
        for (TQuestion& question : section.Selection)
            if (!question.Answered)
                PutQuestion(question, counter_, lines);
        writer.SectionClosing();
        written = true;
    }
    return written;
}

}  // namespace zelmora
