// Stands in for relaybrook where the console sees it: serves the program folder that ZELMORA_HOME
// names, else its own folder, by holding a write lock on data/relaybrook.lock with the lines
// "pid=..." and "runs=..." in it (the runs are read from a file "runs" of the folder); refuses to
// start when the lock is held, waits half a second between taking the lock and writing its lines
// when a file "slow" lies in the folder, and ends at once when a file "broken" lies in the folder; says where
// it serves on its output and error streams; ends on
// SIGTERM, unless a file "stubborn" lies in the folder, in which case it ignores the signal, says
// so in a file "ignoring", and must be killed.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

int main()
{
    const char* home = std::getenv("ZELMORA_HOME");
    const fs::path folder = home != nullptr && *home != '\0' ? fs::absolute(home)
                                                             : fs::read_symlink("/proc/self/exe").parent_path();
    if (fs::exists(folder / "broken")) {
        std::cerr << "the port is taken" << std::endl;
        return 2;
    }
    fs::create_directories(folder / "data");
    const int lockFile = ::open((folder / "data" / "relaybrook.lock").c_str(), O_RDWR | O_CREAT, 0644);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (lockFile < 0 || ::fcntl(lockFile, F_SETLK, &lock) != 0) {
        std::cerr << "the folder " << folder.string() << " is served already" << std::endl;
        return 1;
    }
    if (fs::exists(folder / "slow"))
        ::usleep(500'000);
    std::string runs = "0";
    std::ifstream(folder / "runs") >> runs;
    const std::string lines = "pid=" + std::to_string(::getpid()) + "\nruns=" + runs + "\n";
    (void)!::ftruncate(lockFile, 0);
    (void)!::pwrite(lockFile, lines.data(), lines.size(), 0);

    if (fs::exists(folder / "stubborn")) {
        std::signal(SIGTERM, SIG_IGN);
        std::ofstream(folder / "ignoring") << "";
    }
    std::cout << "serving " << folder.string() << " from " << fs::current_path().string() << std::endl;
    std::cerr << "stand-in " << ::getpid() << " started" << std::endl;
    for (;;)
        ::pause();
}
