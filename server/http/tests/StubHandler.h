#pragma once

#include "server/http/RequestContext.h"
#include "server/http/RequestHandler.h"

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelmora::http::testing {

// What the examinee reads when the handling of his request fails.
inline constexpr const char* kServerFailure =
    "500 Внутренняя ошибка сервера. Обновите страницу; если ошибка повторится, сообщите администратору.\n";

// A request handler whose answers a test writes as a function; it counts ticks and remembers
// the sessions it was told have ended. Read `ended` under `lock`.
class StubHandler : public RequestHandler {
public:
    std::recursive_mutex& RequestLock() override { return lock; }
    void HandleRequest(RequestContext& context) override { answer(context); }
    std::shared_ptr<const void> Prepare(const HttpRequest& request) override { return prepare(request); }
    bool PreparesSlowly(const HttpRequest& request) const override { return preparesSlowly(request); }
    bool ServesInParallel() const override { return inParallel; }
    bool AnswersAtOnce(const HttpRequest& request) const override { return answersAtOnce(request); }
    void Tick() override
    {
        ++ticks;
        if (tickFails)
            throw std::runtime_error("tick failed");
    }
    void SessionEnded(const std::string& sessionId) override
    {
        ended.push_back(sessionId);
        if (endingFails)
            throw std::runtime_error("ending failed");
    }

    std::recursive_mutex lock;
    std::function<void(RequestContext&)> answer = [](RequestContext&) {};
    std::function<std::shared_ptr<const void>(const HttpRequest&)> prepare = [](const HttpRequest&) {
        return std::shared_ptr<const void>();
    };
    std::function<bool(const HttpRequest&)> preparesSlowly = [](const HttpRequest&) { return false; };
    bool inParallel = false;
    std::function<bool(const HttpRequest&)> answersAtOnce = [](const HttpRequest&) { return false; };
    std::atomic<int> ticks{0};
    std::atomic<bool> tickFails{false};
    bool endingFails = false;
    std::vector<std::string> ended;
};

}  // namespace zelmora::http::testing
