#pragma once

#include <string>

namespace zelmora {

// How the server's log names a run, by the words that follow «прохождение» (or «прохождения»):
// its test and its user, each by name where known and by number, e.g.
// "теста «Столицы» (№ 5) пользователем «anna» (№ 12)". The numbers are those of the database.
std::string RunTitle(int userId, const std::string& login, int testId, const std::string& testName);

}  // namespace zelmora
