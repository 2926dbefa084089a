#pragma once

#include "model/TestDoc.h"

#include "platform/XmlDocument.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::testing {

// The test that the run tests drive: five questions, one of each kind, in two sections.
//   s1 "Основы": base q1 (single, 1 point), q2 (check, 2 points).
//   s2 "Дополнительно": base q3 (text, 2); level 0 adds q4 (number, free layout, 2), levels 1 and 2
//   add q5 (box, 2).
// The mark profile gives "зачёт" from 50 percent, "незачёт" below; a question message for every
// fully right question says "Верно!", a section message for every section "Раздел завершён.".
// Nothing is shuffled, so pages do not depend on the random engine.
std::unique_ptr<TTestDoc> MakeRunTest();

// Posts a form field the way the server turns it into an answer.
void Post(TTestDoc& doc, int question, int answer, std::string value = "1");

// Posts the right answers of every question on the current page of a run of MakeRunTest.
void PostRightAnswers(TTestDoc& doc);

// Answers every page right and goes on with NEXT until the run ends; what each page showed
// (see Shows), the end page included. Bounded, so a pager that never ends fails instead of hanging.
std::vector<std::string> RunThroughRight(TTestDoc& doc);

// The page parsed as XML; fails the current test when it is not well-formed.
xml::DocPtr ParsePage(const std::vector<std::string>& page);

// What a page shows, in short: "s1[q1#1 q2#2] s2[q3#3]" for questions by section (id#number),
// "message Верно!" for a message page, "stop test-end" for the end of a run. Parses the page.
std::string Shows(const std::vector<std::string>& page);

// A transcript of pages under headings, compared line by line with model/tests/golden/<name>.
// With ZELMORA_UPDATE_GOLDEN set the file is written instead.
class GoldenTranscript {
public:
    explicit GoldenTranscript(std::string name) : name_(std::move(name)) {}

    // Adds the page (which must parse) under `heading`.
    void Add(std::string_view heading, const std::vector<std::string>& page);
    void Check() const;

private:
    std::string name_;
    std::vector<std::string> lines_;
};

}  // namespace zelmora::testing
