// A server that does nothing but run: ends on SIGTERM, unless a file "stubborn" lies in its
// working folder, in which case it ignores the signal and must be killed.
#include <csignal>
#include <filesystem>
#include <unistd.h>

int main()
{
    if (std::filesystem::exists("stubborn"))
        std::signal(SIGTERM, SIG_IGN);
    for (;;)
        ::pause();
}
