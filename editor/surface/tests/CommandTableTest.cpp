/*
 * Checks the conversion of colours between the browser's text and 0xRRGGBB numbers, and how the
 * command cache merges successive reports.
 */
#include "editor/surface/CommandTable.h"

#include <gtest/gtest.h>

namespace zelmora::editor {
namespace {

TEST(CommandTable, ColourValuesTheBrowserReports)
{
    struct Case {
        const char* value;
        std::optional<std::uint32_t> color;
    };
    // Channels go red, green, blue from the high byte down: 128 is 0x80, so "rgb(0,128,255)" gives
    // 0x0080FF. Partial transparency, a channel above 255, colour names and three-digit hex give
    // no colour.
    for (const Case& c : {Case{"rgb(255, 0, 0)", 0xFF0000u}, Case{"rgb(0,128,255)", 0x0080FFu},
                          Case{"rgba(1, 2, 3, 1)", 0x010203u}, Case{"#a0B0c0", 0xA0B0C0u},
                          Case{"rgba(1, 2, 3, 0.5)", std::nullopt}, Case{"rgb(256, 0, 0)", std::nullopt},
                          Case{"red", std::nullopt}, Case{"", std::nullopt}, Case{"#fff", std::nullopt}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ColorFromCommandValue(c.value), c.color);
    }
    EXPECT_EQ(ColorCommandValue(0x0080FF), "#0080ff");
    EXPECT_EQ(ColorFromCommandValue(ColorCommandValue(0x123456)), 0x123456u);
}

TEST(CommandTable, CacheKeepsTheLastReportAndAnUnreportedCommandIsDisabled)
{
    TCommandCache cache;
    cache.Update({{"Bold", QVariantMap{{"enabled", true}, {"state", true}, {"value", QVariant()}}},
                  {"FontName", QVariantMap{{"enabled", true}, {"state", false}, {"value", "Arial"}}}});
    // This report leaves FontName out, so its earlier entry must survive while Bold is replaced.
    cache.Update({{"Bold", QVariantMap{{"enabled", true}, {"state", false}, {"value", QVariant()}}}});
    // The null QVariant must come back as no value, not as an empty string.
    EXPECT_EQ(cache.Get("Bold"), (TCommandState{true, false, std::nullopt}));
    EXPECT_EQ(cache.Get("FontName"), (TCommandState{true, false, std::string("Arial")}));
    EXPECT_EQ(cache.Get("Italic"), TCommandState{});
}

}  // namespace
}  // namespace zelmora::editor
