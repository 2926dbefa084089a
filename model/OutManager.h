#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

class TMessagesList;
class TQuestion;
class TSectionList;

// Base of the pagers of the display modes: decides what each page of a run holds. A concrete
// pager builds its first page in its constructor by calling First().
class TOutManager {
public:
    // Raises Error "Not Assigned SectionsRef" or "Not Assigned Messages" for a missing list.
    TOutManager(TMessagesList* messages, int level, TSectionList* sections);
    TOutManager(const TOutManager&) = delete;
    TOutManager& operator=(const TOutManager&) = delete;
    virtual ~TOutManager() = default;

    // The level of the current section, used when the document counts the run's questions.
    virtual int CurrentLevel() const = 0;
    // "step", "list" or "stepmsg": the mode attribute of the pages.
    virtual std::string_view ModeName() const = 0;

    void First();
    // Does nothing once the run has no page left.
    void Next(bool skip);
    const std::vector<std::string>& Lines() const { return PageLines; }
    // True until the first page is built and again when no page is left.
    bool Finished() const { return finished_; }
    // Whether `question` stands on the current page: answers are taken for those only.
    bool OnPage(const TQuestion& question) const;

protected:
    // Write a page into `lines`; return whether there was one.
    virtual bool FirstPage(std::vector<std::string>& lines) = 0;
    virtual bool NextPage(std::vector<std::string>& lines, bool skip) = 0;

    TMessagesList& Messages() const { return *messages_; }
    TSectionList& Sections() const { return *sections_; }
    // The run's level parameter; -1 chooses levels by results.
    int Level() const { return level_; }
    // Writes `question` in input form onto the page, numbering it from `counter` when it is shown
    // for the first time in the run.
    void PutQuestion(TQuestion& question, int& counter, std::vector<std::string>& lines);

    std::vector<std::string> PageLines;

private:
    TMessagesList* messages_;
    TSectionList* sections_;
    int level_;
    bool finished_ = true;
    std::vector<const TQuestion*> pageQuestions_;
};

}  // namespace zelmora
