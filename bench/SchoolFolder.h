#pragma once

#include <filesystem>

namespace zelmora::bench {

struct TSchoolSize {
    int Tests = 50;
    int Users = 50'000;
    int Results = 100'000;
};

// A temporary program folder whose database, made by the server's own creator, holds a school for the
// console's benchmarks: tests, users whose logins come in an order unlike their keys', and results
// spread over them. ZELMORA_HOME names it while it lives; it is removed with the object.
class TSchoolFolder {
public:
    explicit TSchoolFolder(TSchoolSize size);
    ~TSchoolFolder();
    TSchoolFolder(const TSchoolFolder&) = delete;
    TSchoolFolder& operator=(const TSchoolFolder&) = delete;

    const std::filesystem::path& Path() const { return folder_; }

private:
    void Fill(TSchoolSize size);

    std::filesystem::path folder_;
};

}  // namespace zelmora::bench
