#pragma once

#include "platform/Clock.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zelmora {

// Key of the "(НЕТ)" rows of Groops and Documents: the group or document of a user who has none.
inline constexpr int kNoneRowId = 1;

// The kinds of a registration field (FLTYPE).
inline constexpr std::uint8_t kFieldText = 0;
inline constexpr std::uint8_t kFieldPassword = 1;
inline constexpr std::uint8_t kFieldMemo = 2;
inline constexpr std::uint8_t kFieldSelect = 3;

// One row of SystemRegFields, texts trimmed: a field of the register form and a column of Users.
struct TFieldRec {
    int FL_ID = 0;
    std::string FLNAME;
    std::uint8_t FLTYPE = kFieldText;
    int FLLENGTH = 0;
    std::string FLSOURCETABLE;
    std::string FLSOURCEFIELD;
    std::string FLSOURCEVALUE;
    std::string FLSOURCEFILTER;
    std::string FLEMPTYVALUE;
    std::string FLCAPTION;
    bool FLREGSHOW = false;
    bool FLREQUIRED = false;
    bool FLDUBL = false;
    bool FLUNIQUE = false;
    bool FLALLOWCHANGE = false;
};
using TRegFieldList = std::vector<TFieldRec>;

// A registration field with the value entered for it.
struct TRegElement {
    TFieldRec Field;
    std::string Value;
};
using TRegElementList = std::vector<TRegElement>;

// How the login page asks for the user.
struct TLoginFlags {
    bool LoginSelect = false;     // offer the list of logins
    bool PasswordHidden = false;  // no password is asked or checked
};

// The Tests row of a run about to start.
struct TTestInfo {
    std::string TESTFILE;  // the test's folder in the test storage
    std::string TESTNAME;
    int RunsLeft = -1;  // -1: unlimited
    std::chrono::seconds TESTTIME{0};  // 0: no time limit
    std::string MARKPROF;
    std::string VIEWPROF;
    int RLEVEL = 0;
};

// One recorded run: the values of a Reports row.
struct TResultInfo {
    TimePoint BEGDATE;
    int USERID = 0;
    int TESTID = 0;
    int QUESTCOUNT = 0;
    int QANSWERED = 0;
    int SECTCOUNT = 0;
    int SANSWERED = 0;
    std::chrono::seconds TIMESPEND{0};
    int MAXRATING = 0;
    int RATING = 0;
    int RPERCENT = 0;
    std::string MARK;
    std::string REPFILE;  // bare file name in the report folder
    std::string TESTFILE;
    std::chrono::seconds TESTTIME{0};
};

}  // namespace zelmora
