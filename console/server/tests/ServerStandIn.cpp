// A server that does nothing but run: ends on SIGTERM, unless a file "stubborn" lies in its
// working folder, in which case it ignores the signal, says so in a file "ignoring", and must be
// killed.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <unistd.h>

int main()
{
    if (std::filesystem::exists("stubborn")) {
        std::signal(SIGTERM, SIG_IGN);
        std::ofstream("ignoring") << "";
    }
    for (;;)
        ::pause();
}
