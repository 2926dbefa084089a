/*
 * Checks the two steps that turn a submitted form into answers and a command: DecodePostFields
 * splits and unescapes the body into lines, and ReadPost interprets those lines. Both are
 * table-driven, with one named case per rule, and a separate test cuts a body at different lengths
 * inside its escapes.
 */
#include "editor/preview/PostFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmora::editor {
namespace {

using Lines = std::vector<std::string>;

// The name becomes part of the generated test's name, so it must be unique and hold only letters,
// digits and underscores.
struct DecodeCase {
    const char* name;
    std::string body;
    Lines lines;
};

// Lets the test framework print a failing case by its name instead of dumping the bytes of the
// struct.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodePostFieldsTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodePostFieldsTest, GivesTheFieldLines)
{
    EXPECT_EQ(DecodePostFields(GetParam().body), GetParam().lines);
}

const std::string kBad = "\xEF\xBF\xBD";  // U+FFFD

// Missing or invalid hex digits count as zero: "%4" and "%4G" give 4*16+0 = 64, "@", and "%G4"
// gives 0*16+4 = 4. Invalid UTF-8 is replaced field by field: D0 and B4 together would be one
// Cyrillic letter, but split over two fields each becomes U+FFFD. An escaped line break splits a
// line like a real one, so splitting into lines also covers unescaped text.
INSTANTIATE_TEST_SUITE_P(
    Bodies, DecodePostFieldsTest,
    testing::Values(
        DecodeCase{"empty", "", {}},
        DecodeCase{"only_a_line_break", "\r\n", {}},
        DecodeCase{"two_fields", "ANSW%2F3=2&CMD%2FNEXT=1", {"ANSW/3=2", "CMD/NEXT=1"}},
        DecodeCase{"trailing_ampersand_and_line_break", "a=1&b=2&\r\n", {"a=1", "b=2"}},
        DecodeCase{"empty_pieces_between", "a=1&&b=2", {"a=1", "b=2"}},
        DecodeCase{"cyrillic_value", "ANSW%2F5%2F2=%D0%B4%D0%b0", {"ANSW/5/2=да"}},
        DecodeCase{"plus_is_a_space", "ANSW%2F1%2F0=%D0%B4%D0%B2%D0%B0+%D0%B8+%D1%82%D1%80%D0%B8",
                   {"ANSW/1/0=два и три"}},
        DecodeCase{"escaped_plus_stays", "a=1%2B1", {"a=1+1"}},
        DecodeCase{"escape_cut_after_one_digit", "a=%4", {"a=@"}},
        DecodeCase{"escape_cut_after_one_digit_then_line_break", "a=%4\n", {"a=@"}},
        DecodeCase{"non_digits_count_as_zero", "a=%4G%G4x", {"a=@" + std::string(1, '\x04') + "x"}},
        DecodeCase{"repeated_fields_keep_their_order", "c=1&c=2&c=1", {"c=1", "c=2", "c=1"}},
        DecodeCase{"invalid_byte_is_replaced", "a=%FFok", {"a=" + kBad + "ok"}},
        DecodeCase{"lone_continuation_byte", "a=x%80y", {"a=x" + kBad + "y"}},
        DecodeCase{"sequence_cut_by_the_end", "a=%D0", {"a=" + kBad}},
        DecodeCase{"sequence_cut_by_the_next_field", "a=%D0&b=%B4", {"a=" + kBad, "b=" + kBad}},
        DecodeCase{"overlong_encoding", "a=%C0%AF", {"a=" + kBad + kBad}},
        DecodeCase{"raw_eight_bit_bytes", "a=\xE4", {"a=" + kBad}},
        DecodeCase{"escaped_line_break_splits_the_line", "a=1%0Ab=2", {"a=1", "b=2"}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// A body that ends inside an escape must never make the decoder look past it: each cut is taken
// from a larger buffer whose following bytes would change the result if they were read.
TEST(DecodePostFields, StopsAtTheEndOfTheBody)
{
    // Length 3 leaves "a=%", an escape without digits, so a zero byte; length 4 leaves "%4", which
    // is "@", where reading one byte further would give "A". Lengths 6 to 8 repeat this for the
    // second escape, ending with "%4F", the letter O.
    const std::string buffer = "a=%41%4FF";
    for (const auto& [length, expected] :
         std::vector<std::pair<std::size_t, std::string>>{{3, std::string("a=") + '\0'}, {4, "a=@"}, {5, "a=A"},
                                                          {6, std::string("a=A") + '\0'}, {7, "a=A@"}, {8, "a=AO"}}) {
        const Lines lines = DecodePostFields(std::string_view(buffer.data(), length));
        // Stops the test here on a wrong count, since the next line indexes the first element.
        ASSERT_EQ(lines.size(), 1u) << length;
        EXPECT_EQ(lines[0], expected) << length;
    }
}

struct ReadCase {
    const char* name;
    Lines lines;
    std::vector<TPostedAnswer> answers;
    TPageCommand command;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadPostTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadPostTest, GivesTheAnswersAndTheCommand)
{
    const TPost post = ReadPost(GetParam().lines);
    // Compares whole lists, so the order of the answers and any repeats count as well.
    EXPECT_EQ(post.Answers, GetParam().answers);
    EXPECT_EQ(post.Command, GetParam().command);
}

// Without a second slash the text after the equals sign is the answer and the value is "1":
// "answ/3=2" gives question 3, answer 2. With one, as in "ANSW/5/2=да", the answer is 2 and the
// value "да". Field names match in either case, the last known command wins, and "ANSWER/1=2" is
// ignored because the name before the slash must be ANSW in full.
INSTANTIATE_TEST_SUITE_P(
    Posts, ReadPostTest,
    testing::Values(
        ReadCase{"nothing", {}, {}, TPageCommand::None},
        ReadCase{"chosen_answer_in_lower_case", {"answ/3=2", "cmd/next=x"}, {{"3", "2", "1"}}, TPageCommand::Next},
        ReadCase{"answer_value", {"ANSW/5/2=да"}, {{"5", "2", "да"}}, TPageCommand::None},
        ReadCase{"value_keeps_its_case_and_equals_signs", {"ANSW/1/0=Да=нет"}, {{"1", "0", "Да=нет"}},
                 TPageCommand::None},
        ReadCase{"skip_then_next", {"CMD/SKIP=1", "CMD/NEXT=1"}, {}, TPageCommand::Next},
        ReadCase{"next_then_skip", {"CMD/NEXT=1", "CMD/SKIP=1"}, {}, TPageCommand::Skip},
        ReadCase{"unknown_command_keeps_the_last", {"CMD/NEXT=1", "CMD/STOP=1"}, {}, TPageCommand::Next},
        ReadCase{"repeated_answers_all_go", {"ANSW/1/0=1", "ANSW/1/2=1", "ANSW/1/0=1"},
                 {{"1", "0", "1"}, {"1", "2", "1"}, {"1", "0", "1"}}, TPageCommand::None},
        ReadCase{"other_fields_and_lines_without_equals",
                 {"SESSION=7", "ANSWER/1=2", "CMD", "ANSW/4"},
                 {{"4", "", "1"}}, TPageCommand::None}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zelmora::editor
