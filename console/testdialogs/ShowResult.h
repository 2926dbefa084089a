#pragma once

#include "console/core/ConsoleRecords.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace zelmora::console {

// The "Поле" / "Значение" rows of the result dialog.
class TShowResult {
public:
    using Rows = std::vector<std::pair<std::string, std::string>>;

    static Rows RowsOf(const TResultDetails& result);
    // hh:mm:ss, two digits at least each; hours count on past a day, so a run that crossed
    // midnight twice still shows all its time.
    static std::string TimeSpent(std::chrono::seconds spent);
    // "DD.MM.YYYY HH:MM:SS".
    static std::string BeginText(const LocalDateTime& at);
};

}  // namespace zelmora::console
