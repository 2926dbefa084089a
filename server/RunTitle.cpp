/*
 * Words the log's name for a run, the test part first and the user part after it, each shrinking
 * to its number alone when its name is empty.
 */
#include "server/RunTitle.h"

namespace zelmora {

std::string RunTitle(int userId, const std::string& login, int testId, const std::string& testName)
{
    const std::string test = testName.empty() ? "теста № " + std::to_string(testId)
                                              : "теста «" + testName + "» (№ " + std::to_string(testId) + ")";
    const std::string user = login.empty() ? "пользователем № " + std::to_string(userId)
                                           : "пользователем «" + login + "» (№ " + std::to_string(userId) + ")";
    return test + " " + user;
}

}  // namespace zelmora
