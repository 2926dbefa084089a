#pragma once

#include "console/core/DataModule2.h"
#include "platform/XmlDocument.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zelmora::console {

// The names a `user` element holds, trimmed.
struct TUserNames {
    std::string First, Last, Patronymic, Group;
};

// A row of the results table with its user's names, shared by the rows of the same user; none when
// the user is gone.
struct TResultEntry {
    TResultSelection Result;
    std::shared_ptr<const TUserNames> User;
};

// The rows of a results table document, read once: enough to build the document, or any run of
// its results, without the database.
struct TResultList {
    std::string RootName;
    std::vector<TResultEntry> Entries;
};

// The documents the console's style sheet turns into the results table and a testing protocol.
class TResultsXml {
public:
    explicit TResultsXml(TDataModule2& module) : module_(module) {}

    // `result-list` with one `result` per selected row, in the order of `orderBy`.
    xml::DocPtr BuildResultList(const TResultConditions& conditions, const std::string& orderBy);
    // The same under the root `results-list`, reporting each row to the sensor; a cancel keeps
    // the rows built so far.
    xml::DocPtr BuildResultListProgress(const TResultConditions& conditions, const std::string& orderBy,
                                        TProcessSensor& sensor);
    // The rows those two documents hold, under their root's name; with a sensor, one step per row
    // read, and a cancel keeps the rows read so far.
    TResultList ReadResultList(const char* rootName, const TResultConditions& conditions, const std::string& orderBy,
                               TProcessSensor* sensor = nullptr);
    // The document of the list's results [from, to).
    static xml::DocPtr ListDocument(const TResultList& list, std::size_t from, std::size_t to);
    static xml::DocPtr ListDocument(const TResultList& list) { return ListDocument(list, 0, list.Entries.size()); }

    // `test-report` of one stored result; `testFolder` receives the folder of the test's pictures.
    xml::DocPtr BuildProtocolXml(int reportId, std::filesystem::path& testFolder);

    // `user` with the names and the group; nothing when the user is gone.
    void AddUserXml(xmlNode* parent, int userId);
    void AddResultXml(xmlNode* parent, const TResultSelection& result);

private:
    // The users of a list read once each: a school's table names the same few hundred users
    // over and over.
    using TUserCache = std::unordered_map<int, std::shared_ptr<const TUserNames>>;

    std::shared_ptr<const TUserNames> ReadUser(int userId);
    static void AddUserNode(xmlNode* parent, const TUserNames* names);
    static void AddResultNode(xmlNode* parent, const TResultEntry& entry);

    TDataModule2& module_;
};

}  // namespace zelmora::console
