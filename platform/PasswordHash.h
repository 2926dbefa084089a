#pragma once

#include <string>
#include <string_view>

namespace zelmora {

// Passwords as the programs store and check them: slow salted yescrypt hashes in libxcrypt's
// format, checked in constant time. libxcrypt makes the salts; the hashing is yescrypt's own code
// (third_party/yescrypt), which gives the same hashes as libxcrypt's crypt but works in a scratch
// region each thread keeps for its later checks, where crypt maps a fresh one on every call.
// The server and the console store passwords only through StoredPassword and check them only
// through PasswordMatches, so both keep the same rules.

// yescrypt's cost. Every login takes one check of a serving thread's processor, and a class logs in
// at once, so one check must stay in the low milliseconds: cost 2 takes about 1.3 ms of a current
// core in a thread that has checked before (cost 1 about 0.6, cost 3 about 2.5, cost 4 about 5;
// bench/PasswordHashBench.cpp measures them), and a region mapped afresh would add several ms more.
inline constexpr unsigned long kPasswordHashCost = 2;

// True for a password that can be hashed: no NUL character (crypt would end it there) and
// shorter than the library's 512 bytes.
bool IsHashablePassword(std::string_view password);

// A hash of `password` under a fresh random salt. Raises Error when the password cannot be hashed
// or the library fails.
std::string HashPassword(std::string_view password, unsigned long cost = kPasswordHashCost);
// True when `hash` is a hash of `password`; false for anything else, a value that is not a hash
// included.
bool VerifyPassword(std::string_view password, std::string_view hash);
// True when `stored` has the exact shape of the hashes HashPassword makes.
bool IsPasswordHash(std::string_view stored);

// The value to store for a password as typed: trimmed, then hashed; a password that is blank
// after trimming is stored empty.
std::string StoredPassword(std::string_view typed);
// True when a posted password (taken as typed, never trimmed) opens the stored value (compared
// trimmed): an empty stored value opens only to an empty password.
bool PasswordMatches(std::string_view stored, std::string_view posted);

// True when a stored value that is not a hash yet (a database of an older version kept passwords
// as typed) opens to the posted password by the same rule: the stored value trimmed equals the
// posted one exactly, compared in constant time. A value that could never be hashed opens to nothing.
bool PlainPasswordMatches(std::string_view stored, std::string_view posted);
// Checks the password against a hash that nothing opens, to take as long as checking a stored
// hash: a login that needs no hash check is answered no sooner than one that does.
void SpendPasswordCheck(std::string_view posted);

}  // namespace zelmora
