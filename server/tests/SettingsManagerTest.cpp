/*
 * Checks how the settings are read from relaybrook.ini: defaults, letter case, bad values, the
 * lookup of the style file and the limits. Apart from the first test, which has no ini file, each
 * writes one into a temporary folder, then builds a TSettingsManager on that folder and compares
 * what its methods return. The file is written before the manager is built, and a new manager is
 * built for each new content.
 */
#include "server/SettingsManager.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

namespace fs = std::filesystem;

TEST(SettingsManager, WithoutIniFileEverySettingIsItsDefault)
{
    testing::ScopedProgramFolder folder;
    // Built without a path: the paths expected below show that it takes the folder set up by
    // ScopedProgramFolder, which therefore has to be created first.
    const TSettingsManager settings;
    const fs::path home = folder.Path();
    EXPECT_EQ(settings.Port(), 80);
    EXPECT_EQ(settings.SessionTimeOut(), std::chrono::minutes(60));
    // The same timeout in milliseconds, 60 * 60 * 1000, which pins the unit as well as the number.
    EXPECT_EQ(std::chrono::milliseconds(settings.SessionTimeOut()).count(), 3600000);
    EXPECT_EQ(settings.StyleFile(), home / "XSLStyles/server/default/default-style.xsl");
    EXPECT_EQ(settings.StyleFolder(), home / "XSLStyles/server/default");
    EXPECT_EQ(settings.DatabaseFile(), home / "data/tsdat.db");
    EXPECT_EQ(settings.CacheFolder(), home / "cache");
    EXPECT_EQ(settings.ReportFolder(), home / "data/Reports");
    EXPECT_EQ(settings.ViewProfileFolder(), home / "data/ViewProfiles");
    EXPECT_EQ(settings.MarkProfileFolder(), home / "data/MarkProfiles");
}

TEST(SettingsManager, ReadsTheThreeKeysWithoutRegardToCase)
{
    testing::TempFolder folder;
    // Sections and keys are spelled here in other letter case than in the tests below. The value
    // of the style keeps its own case, and its backslash becomes a folder separator: blue\Main.xsl
    // is Main.xsl in the folder blue. Neither exists on disk, and the path is still returned.
    folder.Write("relaybrook.ini",
                 "[tcp_settings]\nport=8080\n[Session_Settings]\nTIMEOUT=15\n[view]\ncurrentstyle=blue\\Main.xsl\n");
    const TSettingsManager settings(folder.Path());
    EXPECT_EQ(settings.Port(), 8080);
    EXPECT_EQ(settings.SessionTimeOut(), std::chrono::minutes(15));
    EXPECT_EQ(settings.StyleFile(), folder.Path() / "XSLStyles/server/blue/Main.xsl");
    EXPECT_EQ(settings.StyleFolder(), folder.Path() / "XSLStyles/server/blue");
}

TEST(SettingsManager, BadValuesReadAsTheirDefaults)
{
    struct Case {
        const char* ini;
        int port;
        int minutes;
        const char* style;
    };
    // Ports run from 1 to 65535: 0 and 70000 fall back to 80, while 65535 is kept. A timeout with
    // a unit, 1h, or below zero reads as 60. In the third row the bad port does not spoil the
    // style beside it, whose leading backslashes are dropped, so that it stays below the styles
    // folder.
    const Case cases[] = {
        {"[TCP_SETTINGS]\nPort=eighty\n[SESSION_SETTINGS]\nTimeOut=1h\n", 80, 60, "default/default-style.xsl"},
        {"[TCP_SETTINGS]\nPort=0\n[SESSION_SETTINGS]\nTimeOut=-5\n", 80, 60, "default/default-style.xsl"},
        {"[TCP_SETTINGS]\nPort=70000\n[VIEW]\nCurrentStyle=\\\\other\\x.xsl\n", 80, 60, "other/x.xsl"},
        {"[TCP_SETTINGS]\nPort=65535\n", 65535, 60, "default/default-style.xsl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        // A new folder for every case, so no ini file or style is left over from the one before.
        testing::TempFolder folder;
        folder.Write("relaybrook.ini", c.ini);
        const TSettingsManager settings(folder.Path());
        EXPECT_EQ(settings.Port(), c.port);
        EXPECT_EQ(settings.SessionTimeOut().count(), c.minutes);
        EXPECT_EQ(settings.StyleFile(), folder.Path() / "XSLStyles/server" / c.style);
    }
}

TEST(SettingsManager, StyleIsFoundWithoutRegardToCaseAndNeverOutsideTheStyles)
{
    testing::TempFolder folder;
    // The folders and files exist in mixed case, and the expected paths use the spelling on disk,
    // which matters where the file system tells case apart. The database file is there so that the
    // style pointing at it is refused for its place and not for being absent.
    for (const char* file : {"XSLStyles/server/audit/id.xsl", "XSLStyles/server/Blue/Main.XSL",
                             "XSLStyles/server/default/default-style.xsl", "data/tsdat.db"})
        folder.Write(file, "x");
    // A step up is allowed while it stays within the styles: Audit\..\BLUE\main.XSL leaves audit,
    // enters Blue and finds Main.XSL. A path that climbs above XSLStyles/server gives the default
    // style, even when it comes back in, as audit\..\..\server\audit\id.xsl does.
    const struct {
        const char* style;
        const char* file;  // below XSLStyles/server
    } cases[] = {
        {"AUDIT\\ID.XSL", "audit/id.xsl"},
        {"audit/id.xsl", "audit/id.xsl"},
        {"\\Audit\\.\\Id.Xsl", "audit/id.xsl"},
        {"blue\\main.xsl", "Blue/Main.XSL"},
        {"Audit\\..\\BLUE\\main.XSL", "Blue/Main.XSL"},
        // What is not there keeps its spelling, so that the page names the missing file.
        {"AUDIT\\Missing.xsl", "audit/Missing.xsl"},
        {"Green\\Main.xsl", "Green/Main.xsl"},
        {"..\\..\\data\\tsdat.db", "default/default-style.xsl"},
        {"audit\\..\\..\\server\\audit\\id.xsl", "default/default-style.xsl"},
        {"..", "default/default-style.xsl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        // Each case overwrites the ini file in the same folder, so the style files written above
        // serve all of them.
        folder.Write("relaybrook.ini", std::string("[VIEW]\nCurrentStyle=") + c.style + "\n");
        const TSettingsManager settings(folder.Path());
        EXPECT_EQ(settings.StyleFile(), folder.Path() / "XSLStyles/server" / c.file);
    }
}

// The limits per account and address: each key read on its own, a bad value kept at its default.
TEST(SettingsManager, LimitsAreReadEachOnItsOwn)
{
    // Rejected values are compared with a default-constructed object, so the test holds when a
    // default number changes.
    const TClientLimitSettings defaults;
    testing::TempFolder folder;
    // Good and bad values alternate to show that one does not affect the next: 3, 7 and 40 are
    // taken, while a word, a zero, the fraction 1.5 and a negative number leave their defaults.
    folder.Write("relaybrook.ini", "[limits]\nLoginFailuresPerAccountAndAddress=3\nLoginFailuresPerAccount=many\n"
                                   "LoginFailuresPerAddress=0\nLoginFailuresPerSession=7\n"
                                   "NewSessionsPerMinuteAfterFailures=1.5\n"
                                   "RegistrationsPerAddress=40\nRegistrationRefillSeconds=-1\n");
    const TClientLimitSettings limits = TSettingsManager(folder.Path()).ClientLimits();
    EXPECT_EQ(limits.Logins.freePerAccountAndAddress, 3);
    EXPECT_EQ(limits.Logins.freePerAccount, defaults.Logins.freePerAccount);
    EXPECT_EQ(limits.Logins.freePerAddress, defaults.Logins.freePerAddress);
    EXPECT_EQ(limits.Logins.freePerSession, 7);
    EXPECT_EQ(limits.Logins.newSessionsPerMinute, defaults.Logins.newSessionsPerMinute);
    EXPECT_EQ(limits.RegistrationsAtOnce, 40);
    EXPECT_EQ(limits.RegistrationRefill, defaults.RegistrationRefill);
}

// The limits of connections and of the rate of requests, in the same section.
TEST(SettingsManager, ConnectionLimitsAreReadEachOnTheirOwn)
{
    const TConnectionLimitSettings defaults;
    testing::TempFolder folder;
    // The limit per address is larger than the limit for all connections, and both are expected
    // back as written, 400 and 64: neither is cut to fit the other. The word in place of a rate
    // leaves the default, and the grace after it is still read, as 2 seconds.
    folder.Write("relaybrook.ini", "[LIMITS]\nConnections=64\nConnectionsPerAddress=400\n"
                                   "RequestMinBytesPerSecond=slow\nRequestGraceSeconds=2\n");
    const TConnectionLimitSettings limits = TSettingsManager(folder.Path()).ConnectionLimits();
    EXPECT_EQ(limits.Connections, 64u);
    EXPECT_EQ(limits.ConnectionsPerAddress, 400u);
    EXPECT_EQ(limits.RequestMinBytesPerSecond, defaults.RequestMinBytesPerSecond);
    EXPECT_EQ(limits.RequestGrace, std::chrono::seconds(2));
}

}  // namespace
}  // namespace zelmora
