#pragma once

#include <chrono>
#include <functional>

namespace zelmora::editor {

// Runs the event loop until `done` holds or `limit` has passed; false when the limit was reached.
// The callers are synchronous while the browser answers asynchronously: this is their only wait.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

}  // namespace zelmora::editor
