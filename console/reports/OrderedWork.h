#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zelmora::console {

// Runs work(0) .. work(count - 1) on a few threads and hands the results out in the order of their
// indexes. The threads run at most `ahead` items beyond the last one taken, so unclaimed results
// never pile up; they stop when the object goes.
template <class T>
class TOrderedWork {
public:
    TOrderedWork(std::size_t count, unsigned threads, std::size_t ahead, std::function<T(std::size_t)> work)
        : work_(std::move(work)), count_(count), ahead_(ahead < 1 ? 1 : ahead), results_(count), errors_(count)
    {
        for (unsigned i = 0; i < (threads < 1 ? 1 : threads); ++i)
            threads_.emplace_back([this] { Run(); });
    }
    TOrderedWork(const TOrderedWork&) = delete;
    TOrderedWork& operator=(const TOrderedWork&) = delete;

    ~TOrderedWork()
    {
        Stop();
        for (std::thread& thread : threads_)
            thread.join();
    }

    // The result of item `index`, once it is done; its failure is raised here. Each item is taken once.
    T Take(std::size_t index)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return results_[index].has_value() || errors_[index] != nullptr; });
        taken_ = index + 1;
        changed_.notify_all();
        if (errors_[index] != nullptr)
            std::rethrow_exception(errors_[index]);
        T result = std::move(*results_[index]);
        results_[index].reset();
        return result;
    }

    // No item starts after this; those running finish.
    void Stop()
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

private:
    void Run()
    {
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopped_ || next_ >= count_ || next_ < taken_ + ahead_; });
                if (stopped_ || next_ >= count_)
                    return;
                index = next_++;
            }
            std::optional<T> result;
            std::exception_ptr error;
            try {
                result.emplace(work_(index));
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard lock(mutex_);
            results_[index] = std::move(result);
            errors_[index] = error;
            changed_.notify_all();
        }
    }

    std::function<T(std::size_t)> work_;
    const std::size_t count_;
    const std::size_t ahead_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;
    std::size_t taken_ = 0;
    bool stopped_ = false;
    std::vector<std::optional<T>> results_;
    std::vector<std::exception_ptr> errors_;
    std::vector<std::thread> threads_;
};

}  // namespace zelmora::console
