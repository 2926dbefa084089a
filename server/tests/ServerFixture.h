#pragma once

#include "platform/XmlDocument.h"
#include "server/DataManager.h"
#include "server/SettingsManager.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora::testing {

// The markup of a node and everything below it, without formatting.
std::string NodeXml(const xmlNode* node);

// Every row of a query as text, columns joined by "|".
std::vector<std::string> Rows(soci::session& sql, const std::string& query);

// A fresh program folder with a data folder; the server's database is created on first use.
class ServerFixture : public ::testing::Test {
protected:
    ServerFixture();

    TDataManager& Data();
    soci::session& Sql() { return Data().Connection().Session(); }

    // Rows of a small school: the default group 2 is open to self-registration. Passwords are
    // stored as the server stores them.
    int AddUser(const std::string& login, const std::string& password = "", int group = 2, bool deleted = false);
    int AddGroup(const std::string& name, bool autoReg);
    // A Tests row, described as Test("name").RunCount(2).AutoRun().
    struct TestRow {
        std::string name;
        int runCount = 0;
        bool autoRun = false;
        bool deleted = false;
        std::string viewProfile;
        std::string folder = "test";
        int timeSeconds = 0;

        TestRow& RunCount(int count) { runCount = count; return *this; }
        TestRow& AutoRun() { autoRun = true; return *this; }
        TestRow& Deleted() { deleted = true; return *this; }
        TestRow& ViewProfile(std::string name) { viewProfile = std::move(name); return *this; }
        TestRow& Folder(std::string name) { folder = std::move(name); return *this; }
        TestRow& TimeSeconds(int seconds) { timeSeconds = seconds; return *this; }
    };
    static TestRow Test(std::string name)
    {
        TestRow row;
        row.name = std::move(name);
        return row;
    }
    int AddTest(const TestRow& row);
    void AppointToUser(int testId, int userId);
    void AppointToGroup(int testId, int groupId);
    void AppointToAll(int testId);
    int AddReport(int userId, int testId, const std::string& begDate = "2007-03-01 09:05:03",
                  const std::string& repFile = "");

    // A page document to append to, and the markup of its root's children.
    xmlNode* Page();
    std::string PageXml() const;

    ScopedProgramFolder folder_;
    std::optional<TSettingsManager> settings_;
    std::unique_ptr<TDataManager> data_;
    xml::DocPtr page_;
};

}  // namespace zelmora::testing
