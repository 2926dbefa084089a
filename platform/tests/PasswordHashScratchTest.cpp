// The hashes made in a thread's kept scratch region against libxcrypt's own crypt_rn, and the
// region kept across checks and threads.
#include "platform/PasswordHash.h"

#include <gtest/gtest.h>

#include <crypt.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zelmora {
namespace {

// Makes the start of a hash: its prefix, cost parameters and salt. Given no random bytes,
// libxcrypt draws the salt from the system, so two calls give different settings.
std::string LibxcryptSetting(unsigned long cost)
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    if (crypt_gensalt_rn("$y$", cost, nullptr, 0, setting, sizeof setting) == nullptr)
        throw std::runtime_error("crypt_gensalt_rn failed");
    return setting;
}

// libxcrypt's answer for `password` under `setting`, or "" when it refuses them.
std::string LibxcryptCrypt(const std::string& password, const std::string& setting)
{
    // The output points into this block, so it has to be copied into the returned string before
    // the block is freed.
    auto data = std::make_unique<crypt_data>();
    const char* output = crypt_rn(password.c_str(), setting.c_str(), data.get(), sizeof *data);
    return output ? output : "";
}

// Page faults this thread has taken so far: a check in a region already mapped takes none.
long ThisThreadsPageFaults()
{
    // Counts the calling thread alone, so threads checking at the same time do not add to each
    // other's figures.
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

long ResidentBytes()
{
    // The first two fields of statm are counted in pages and cover the whole process, not one
    // thread.
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

TEST(PasswordHashScratch, HashesAreLibxcryptsOwnAndEachSideChecksTheOthers)
{
    const std::string passwords[] = {
        "",
        "secret",
        "Пароль ученика 9Б",
        std::string(511, 'z'),
        "a$b:c$y$j9T$",
    };
    for (unsigned long cost = 1; cost <= 4; ++cost) {
        for (const std::string& password : passwords) {
            SCOPED_TRACE("cost " + std::to_string(cost) + ", password " + password.substr(0, 20));
            const std::string ours = HashPassword(password, cost);
            // A full hash serves as a setting too: libxcrypt takes the cost and salt from its
            // start, so the same password gives the same text again.
            EXPECT_EQ(LibxcryptCrypt(password, ours), ours) << "libxcrypt makes the same hash of our setting";
            EXPECT_NE(LibxcryptCrypt(password + "!", ours), ours);

            const std::string theirs = LibxcryptCrypt(password, LibxcryptSetting(cost));
            ASSERT_FALSE(theirs.empty());
            EXPECT_TRUE(IsPasswordHash(theirs)) << theirs;
            EXPECT_TRUE(VerifyPassword(password, theirs)) << theirs;
            EXPECT_FALSE(VerifyPassword(password + "!", theirs));
            // The empty password has no first byte to drop, so a blank serves as its wrong
            // password.
            EXPECT_FALSE(VerifyPassword(password.empty() ? " " : password.substr(1), theirs));
        }
    }
}

TEST(PasswordHashScratch, ThreadsCheckingAtOnceGetTheRightAnswersWithoutMappingTheRegionAgain)
{
    struct Account {
        std::string password;
        std::string hash;
    };
    std::vector<Account> accounts;
    for (const char* password : {"первый", "second", "третий", "fourth"})
        accounts.push_back({password, LibxcryptCrypt(password, LibxcryptSetting(kPasswordHashCost))});

    // Wrong answers are counted in an atomic, each thread writes only its own slot of
    // laterCheckFaults, and accounts is only read, so no lock is needed.
    std::atomic<int> wrongAnswers = 0;
    std::vector<long> laterCheckFaults(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < laterCheckFaults.size(); ++t) {
        threads.emplace_back([&, t] {
            // The answer is ignored: this call takes the faults of the first mapping before the
            // count begins.
            VerifyPassword("first check maps the region", accounts[t].hash);
            const long before = ThisThreadsPageFaults();
            for (int round = 0; round < 3; ++round) {
                for (std::size_t a = 0; a < accounts.size(); ++a) {
                    // The offset t starts the threads on different accounts. Thread 1 begins with
                    // account 1 and then tries the password of account 2 on the same hash, which
                    // must fail.
                    const Account& account = accounts[(a + t) % accounts.size()];
                    const Account& other = accounts[(a + t + 1) % accounts.size()];
                    if (!VerifyPassword(account.password, account.hash) || VerifyPassword(other.password, account.hash))
                        ++wrongAnswers;
                }
            }
            laterCheckFaults[t] = ThisThreadsPageFaults() - before;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrongAnswers, 0);
    // A region mapped afresh for each of the 24 checks would fault in its 2 MiB, 512 pages, every time.
    for (std::size_t t = 0; t < laterCheckFaults.size(); ++t)
        EXPECT_LT(laterCheckFaults[t], 64) << "thread " << t;
}

TEST(PasswordHashScratch, AThreadDoesNotKeepTheRegionOfACostFarAboveItsOwn)
{
    // Cost 6 works in 32 MiB.
    const std::string dear = LibxcryptCrypt("secret", LibxcryptSetting(6));
    long grown = 0;
    // Memory is measured inside the thread, so what its end frees cannot pass for memory released
    // after the check. The join makes grown ready to read.
    std::thread([&] {
        const long before = ResidentBytes();
        EXPECT_TRUE(VerifyPassword("secret", dear));
        grown = ResidentBytes() - before;
    }).join();
    // The limit is 8 MiB, a quarter of what the check worked in, so a region still held would
    // exceed it.
    EXPECT_LT(grown, 8L << 20);
}

}  // namespace
}  // namespace zelmora
