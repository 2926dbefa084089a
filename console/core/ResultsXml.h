#pragma once

#include "console/core/DataModule2.h"
#include "platform/XmlDocument.h"

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

namespace zelmora::console {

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
    // `test-report` of one stored result; `testFolder` receives the folder of the test's pictures.
    xml::DocPtr BuildProtocolXml(int reportId, std::filesystem::path& testFolder);

    // `user` with the names and the group; nothing when the user is gone.
    void AddUserXml(xmlNode* parent, int userId);
    void AddResultXml(xmlNode* parent, const TResultSelection& result);

private:
    struct TUserNames {
        std::string First, Last, Patronymic, Group;
    };
    // The users of a list read once each: a school's table names the same few hundred users
    // over and over.
    using TUserCache = std::unordered_map<int, std::optional<TUserNames>>;

    std::optional<TUserNames> ReadUser(int userId);
    static void AddUserNode(xmlNode* parent, const std::optional<TUserNames>& names);
    void AddResultXml(xmlNode* parent, const TResultSelection& result, TUserCache& users);
    xml::DocPtr BuildList(const char* rootName, const TResultConditions& conditions, const std::string& orderBy,
                          TProcessSensor* sensor);

    TDataModule2& module_;
};

}  // namespace zelmora::console
