#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace zelmora::load {

// A program folder laid out as installed (styles, schemas one level up, relaybrook.ini with the
// port), a test of twenty questions of five kinds in the test storage, appointed to everybody,
// and `examinees` users made through the server's own registration code. Removed on destruction
// unless kept.
class SchoolFolder {
public:
    SchoolFolder(const std::filesystem::path& stage, int examinees, unsigned short port, bool keep);
    SchoolFolder(const SchoolFolder&) = delete;
    SchoolFolder& operator=(const SchoolFolder&) = delete;
    ~SchoolFolder();

    const std::filesystem::path& Home() const { return home_; }
    int TestId() const { return testId_; }
    static std::string Login(int examinee) { return "examinee" + std::to_string(examinee); }
    static std::string Password() { return "pw"; }

    // The Reports rows written so far, and how many of them have no report file.
    struct Recorded {
        int rows = 0;
        int missingFiles = 0;
    };
    Recorded CountReports() const;

    // The runs of the test stored after the Reports row `afterReport`: how many examinees have
    // one, how many more than one, and how many runs came to each (answered questions, rating).
    struct StoredRuns {
        int examinees = 0;
        int doubled = 0;
        std::map<std::pair<int, int>, int> results;
    };
    StoredRuns RunsAfter(int afterReport) const;
    // The last Reports row's key; 0 for none.
    int LastReport() const;

private:
    void AddTestAndUsers(int examinees);

    std::filesystem::path root_;
    std::filesystem::path home_;
    bool keep_;
    int testId_ = 0;
};

}  // namespace zelmora::load
