/*
 * Turns the command line of the load run into a LoadOptions, starting from the defaults and
 * overwriting fields as arguments are read. Parse walks argv once, treats a few names as bare
 * flags and takes the next word as the value of the others. The small parsers in the unnamed
 * namespace check those values and throw on bad text; Parse catches that and throws again with the
 * argument and the usage text, which main prints before returning 2. NumberList is also visible
 * outside, because the run itself expands the server's processor list with it.
 */
#include "LoadOptions.h"

#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>

namespace zelmora::load {

namespace {

// Zero passes in spite of the name. Text without digits makes std::stoi throw
// std::invalid_argument, and a number too large for int std::out_of_range.
int PositiveNumber(std::string_view text)
{
    std::size_t used = 0;
    const int value = std::stoi(std::string(text), &used);
    // std::stoi stops at the first character it cannot use, so "12x" gives 12 with used at 2 of 3
    // characters; comparing the sizes rejects such a tail.
    if (used != text.size() || value < 0)
        throw std::invalid_argument("not a count: " + std::string(text));
    return value;
}

// Accepts 0 to 100. For --hall, 0 differs from leaving the argument out: it still puts all
// examinees on one address, while the default -1 spreads them.
int Percent(std::string_view text)
{
    const int value = PositiveNumber(text);
    if (value > 100)
        throw std::invalid_argument("not a percentage: " + std::string(text));
    return value;
}

double Seconds(std::string_view text)
{
    std::size_t used = 0;
    const double value = std::stod(std::string(text), &used);
    // Written as a negated comparison so that "nan", which std::stod accepts, is refused too:
    // value < 0 would be false for it.
    if (used != text.size() || !(value >= 0))
        throw std::invalid_argument("not a number of seconds: " + std::string(text));
    return value;
}

// "2-8" or "0.1-0.3"; one number is a fixed time.
std::pair<double, double> SecondsRange(std::string_view text)
{
    // The first dash always separates, so "-2" is read as an empty low bound, which Seconds
    // refuses.
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        const double value = Seconds(text);
        return {value, value};
    }
    const double low = Seconds(text.substr(0, dash));
    const double high = Seconds(text.substr(dash + 1));
    // Equal bounds are allowed: "3-3" means the same as "3".
    if (high < low)
        throw std::invalid_argument("an empty range: " + std::string(text));
    return {low, high};
}

}  // namespace

// Keeps the order given and any duplicates: "2,4-5" gives 2, 4, 5, both ends included. An empty
// item before a comma, as in "1,,2", throws.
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
        // The last item needs its own case: npos + 1 wraps to 0, so substr would hand back the
        // whole text and the loop would never end.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return numbers;
}

// A new argument has to be added both here and in the chain in Parse, as neither is derived from
// the other.
const char* LoadOptions::Usage()
{
    return "usage: zelmora-load [--server FILE] [--stage FOLDER] [--examinees 100,1000] [--idle 10000]\n"
           "                    [--server-cpus 0,1] [--client-cpus 2-7] [--client-threads 2]\n"
           "                    [--phase-limit SECONDS] [--lock-database SECONDS] [--lock-after SECONDS]\n"
           "                    [--think MIN-MAX] [--seed N] [--start-wave SECONDS] [--hall PERCENT]\n"
           "                    [--nginx] [--keep] [--begin-together] [--kill-after SECONDS]\n"
           "                    [--fill-journal SECONDS] [--fill-after SECONDS]\n"
           "                    [--spray GUESSES] [--spray-one-page]\n";
}

LoadOptions LoadOptions::Parse(int argc, char** argv)
{
    LoadOptions options;
    options.stage = ZELMORA_STAGE_DIR;
    // Set from the default stage before any argument is read, so --stage alone leaves the server
    // path as it is.
    options.server = options.stage / "Programs/relaybrook";
    // Fields are assigned, not appended to, so a repeated argument takes its last value and
    // --examinees replaces the default list.
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        // Flags are handled before the check for a following word, so one of them can end the
        // command line.
        if (name == "--keep") {
            options.keepFolder = true;
            continue;
        }
        if (name == "--nginx") {
            options.nginx = true;
            continue;
        }
        if (name == "--begin-together") {
            options.beginTogether = true;
            continue;
        }
        if (name == "--spray-one-page") {
            options.sprayOnePage = true;
            continue;
        }
        if (i + 1 >= argc)
            throw std::invalid_argument(Usage());
        // Moves i past the value. The word is taken whatever it looks like: in "--seed --keep",
        // "--keep" is the value, and PositiveNumber refuses it.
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
            else if (name == "--think")
                std::tie(options.thinkMin, options.thinkMax) = SecondsRange(value);
            else if (name == "--seed")
                options.seed = static_cast<unsigned>(PositiveNumber(value));
            else if (name == "--start-wave")
                options.startWave = Seconds(value);
            else if (name == "--kill-after")
                options.killAfter = Seconds(value);
            else if (name == "--fill-journal")
                options.fillJournal = Seconds(value);
            else if (name == "--fill-after")
                options.fillAfter = Seconds(value);
            else if (name == "--hall")
                options.hallMistyped = Percent(value);
            else if (name == "--spray")
                options.spray = PositiveNumber(value);
            else
                throw std::invalid_argument("unknown argument");
        } catch (const std::logic_error&) {
            // std::logic_error is the common base of std::invalid_argument and std::out_of_range,
            // so malformed and oversized numbers end alike. The parser's own message is dropped:
            // "--hall 120" reports "--hall 120: bad argument" and the usage.
            throw std::invalid_argument(std::string(name) + " " + std::string(value) + ": bad argument\n" + Usage());
        }
    }
    return options;
}

}  // namespace zelmora::load
