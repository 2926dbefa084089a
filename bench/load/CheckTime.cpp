#include "CheckTime.h"

#include "PhaseFigures.h"
#include "platform/PasswordHash.h"

#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <thread>
#include <vector>

namespace zelmora::load {

double MedianPasswordCheckMs(int cpu, int checks)
{
    std::vector<double> times;
    std::thread measuring([&] {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set);
        // Hashing first maps this thread's scratch region: the checks timed then run in it, as a
        // server's long-lived checking thread's do.
        const std::string hash = HashPassword("Пароль ученика");
        for (int i = 0; i < checks; ++i) {
            const auto began = std::chrono::steady_clock::now();
            VerifyPassword("Пароль ученика", hash);
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
        }
    });
    measuring.join();
    return Percentile(std::move(times), 0.5);
}

}  // namespace zelmora::load
