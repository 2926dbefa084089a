#pragma once

#include <string>
#include <string_view>

namespace zelmora::load {

// What an examinee in a hurry sends back from a test page: the first choice of every single
// choice, every box of a multiple choice, the first non-empty option of every list, a word or a
// number in every text box, the session's token and CMD/NEXT, url-encoded in the order of the page.
std::string AnswerForm(std::string_view html);

// The session's token that the page carries in its forms and links, or empty.
std::string PageToken(std::string_view html);

// Whether the page is one of a running test, with its button to go on.
bool HasNextButton(std::string_view html);

// The question the page asks first (the question part of its first answer field's name, which
// stays the same when the run is taken up again); empty for a page without answer fields.
std::string AskedQuestion(std::string_view html);

}  // namespace zelmora::load
