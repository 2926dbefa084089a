#include "LoadOptions.h"

#include <stdexcept>
#include <string_view>

namespace zelmora::load {

namespace {

int PositiveNumber(std::string_view text)
{
    std::size_t used = 0;
    const int value = std::stoi(std::string(text), &used);
    if (used != text.size() || value < 0)
        throw std::invalid_argument("not a count: " + std::string(text));
    return value;
}

// "0,1" or "2-7" or "2,4-5".
std::vector<int> NumberList(std::string_view text)
{
    std::vector<int> numbers;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const std::size_t dash = item.find('-');
        if (dash == std::string_view::npos) {
            numbers.push_back(PositiveNumber(item));
        } else {
            const int last = PositiveNumber(item.substr(dash + 1));
            for (int n = PositiveNumber(item.substr(0, dash)); n <= last; ++n)
                numbers.push_back(n);
        }
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return numbers;
}

}  // namespace

const char* LoadOptions::Usage()
{
    return "usage: zelmora-load [--server FILE] [--stage FOLDER] [--examinees 100,1000] [--idle 10000]\n"
           "                    [--server-cpus 0,1] [--client-cpus 2-7] [--client-threads 2]\n"
           "                    [--phase-limit SECONDS] [--lock-database SECONDS] [--lock-after SECONDS]\n"
           "                    [--keep]\n";
}

LoadOptions LoadOptions::Parse(int argc, char** argv)
{
    LoadOptions options;
    options.stage = ZELMORA_STAGE_DIR;
    options.server = options.stage / "Programs/relaybrook";
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--keep") {
            options.keepFolder = true;
            continue;
        }
        if (i + 1 >= argc)
            throw std::invalid_argument(Usage());
        const std::string_view value = argv[++i];
        try {
            if (name == "--server")
                options.server = value;
            else if (name == "--stage")
                options.stage = value;
            else if (name == "--examinees")
                options.examinees = NumberList(value);
            else if (name == "--idle")
                options.idleConnections = PositiveNumber(value);
            else if (name == "--server-cpus")
                options.serverCpus = value;
            else if (name == "--client-cpus")
                options.clientCpus = NumberList(value);
            else if (name == "--client-threads")
                options.clientThreads = std::max(1, PositiveNumber(value));
            else if (name == "--phase-limit")
                options.phaseLimit = std::chrono::seconds(PositiveNumber(value));
            else if (name == "--lock-database")
                options.lockDatabase = std::chrono::seconds(PositiveNumber(value));
            else if (name == "--lock-after")
                options.lockAfter = std::chrono::seconds(PositiveNumber(value));
            else
                throw std::invalid_argument("unknown argument");
        } catch (const std::logic_error&) {
            throw std::invalid_argument(std::string(name) + " " + std::string(value) + ": bad argument\n" + Usage());
        }
    }
    return options;
}

}  // namespace zelmora::load
