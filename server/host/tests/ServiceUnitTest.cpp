#include "server/host/ServiceUnit.h"

#include "platform/Errors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zelmora::host {
namespace {

using ::testing::HasSubstr;

TEST(ServiceUnitTest, RunsTheProgramFromItsFolderAtBoot)
{
    const std::string unit = ServiceUnitText("/opt/zelmora/Programs/relaybrook");
    for (const char* line : {"[Service]\n", "Type=simple\n", "ExecStart=\"/opt/zelmora/Programs/relaybrook\"\n",
                             "WorkingDirectory=/opt/zelmora/Programs\n", "KillSignal=SIGTERM\n", "[Install]\n",
                             "WantedBy=multi-user.target\n"})
        EXPECT_THAT(unit, HasSubstr(line));
}

TEST(ServiceUnitTest, AwkwardPathsSurviveTheRoundTrip)
{
    for (const char* path : {"/opt/zelmora/Programs/relaybrook", "/srv/My Tests/Programs/relaybrook",
                             "/srv/100%/quote\"and\\slash/relaybrook", "/srv/Тесты/relaybrook"}) {
        const std::string unit = ServiceUnitText(path);
        EXPECT_EQ(UnitExecutable(unit), std::filesystem::path(path)) << unit;
    }
    EXPECT_THAT(ServiceUnitText("/srv/100%/relaybrook"), HasSubstr("WorkingDirectory=/srv/100%%\n"));
    EXPECT_EQ(UnitExecutable("[Service]\nExecStart=/usr/bin/other --flag\n"), std::filesystem::path("/usr/bin/other"));
    EXPECT_EQ(UnitExecutable("[Service]\nType=simple\n"), std::nullopt);
    EXPECT_THROW(ServiceUnitText("/srv/line\nExecStartPre=/bin/evil/relaybrook"), Error);
}

}  // namespace
}  // namespace zelmora::host
