#include "cli/json.h"

#include <gtest/gtest.h>

namespace norvane::cli {
namespace {

TEST(JsonLine, OneLineInTheKeysOrderWithBlanksAndValidUtf8ForAnyBytes) {
    const struct {
        const char* name;
        Json value;
        std::string line;
    } cases[] = {
        {"keys as set", Json{{"b", 1}, {"a", true}, {"c", nullptr}},
         R"({"b": 1, "a": true, "c": null})"},
        {"nested", Json::array({"x", Json::array({1, 2}), Json::object()}), R"(["x", [1, 2], {}])"},
        {"quotes and backslashes", Json("\"q\"\\"), R"("\"q\"\\")"},
        {"control characters", Json(std::string("a\nb\tc\r\x01\0", 8)),
         R"("a\nb\tc\r\u0001\u0000")"},
        {"UTF-8 passes, other bytes are Windows-1252", Json("\x80\x81\xFF\xC3\xA9"),
         "\"\xE2\x82\xAC\xEF\xBF\xBD\xC3\xBF\xC3\xA9\""},
        {"a key's bytes too", Json{{"k\xE9", "v\x93"}}, "{\"k\xC3\xA9\": \"v\xE2\x80\x9C\"}"},
    };
    for (const auto& c : cases) EXPECT_EQ(jsonLine(c.value), c.line) << c.name;
}

}  // namespace
}  // namespace norvane::cli
