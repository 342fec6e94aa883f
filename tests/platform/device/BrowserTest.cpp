/*
 * Checks which addresses may leave the game for the system's browser. The first test runs a table
 * through both the check and the opening call, with a recording launcher in place of the real one.
 * The second goes one level up, where a page name is looked up in the settings and the address
 * found must pass the same rule.
 */
#include <gtest/gtest.h>

#include "garage/OutsideLinks.h"
#include "platform/device/Browser.h"
#include "tests/support/EngineFixture.h"

TEST(Browser, OnlyWebAddressesAreHandedOn) {
    // The scheme must be lower case and followed by a host. Percent escapes need two hex digits,
    // so %E2 passes while %4 and %zz do not. The same bytes are accepted escaped and refused raw.
    // An ampersand is refused too, so a query with two parameters joined by it would not open.
    const struct {
        const char* url;
        bool ok;
    } cases[] = {{"https://example.com/page?x=1", true},
                 {"http://example.com", true},
                 {"HTTPS://example.com", false},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"https:///nohost", false},
                 {"https://", false},
                 {"https://example.com/a b", false},
                 {"https://example.com/\n--x", false},
                 {"--help", false},
                 {"", false},
                 {"https://example.com/~user/a-b_c.d?q=1+2,3#top", true},
                 {"https://example.com/%E2%80%AEgpj.exe", true},
                 {"https://example.com/%E2%80", true},
                 {"https://example.com/%zz", false},
                 {"https://example.com/%4", false},
                 {"https://example.com/$(reboot)", false},
                 {"https://example.com/`id`", false},
                 {"https://example.com/a;b", false},
                 {"https://example.com/a&b", false},
                 {"https://example.com/a|b", false},
                 {"https://example.com/'a'", false},
                 {"https://example.com/\"a\"", false},
                 {"https://example.com/a\\b", false},
                 {"https://example.com/<a>", false},
                 {"https://example.com/*", false},
                 {"https://example.com/{a,b}", false},
                 {"https://example.com/\tx", false},
                 {"https://example.com/\x7f", false},
                 {"https://example.com/\xE2\x80\xAEgpj.exe", false},  // a right-to-left override
                 {"https://example.com/\xE2\x81\xA6x", false},        // an isolate
                 {"https://exämple.com/", false}};
    device::Browser::Reset();
    std::vector<std::string> launched;
    device::Browser::SetLauncher([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    std::vector<std::string> accepted;
    for (const auto& c : cases) {
        EXPECT_EQ(device::Browser::IsWebAddress(c.url), c.ok) << c.url;
        EXPECT_EQ(device::Browser::OpenUrl(c.url), c.ok) << c.url;
        if (c.ok) accepted.push_back(c.url);
    }
    // Equal lists mean that each accepted address was launched once, in order, and that no refused
    // one reached the launcher.
    EXPECT_EQ(launched, accepted);
    // A NUL byte inside the address (the shell would see the address cut short there).
    using namespace std::string_literals;
    // The s suffix keeps the bytes after the NUL, where a plain literal would be cut: the first
    // string is 21 characters long, not 20.
    for (const std::string& url : {"https://example.com/\0"s, "https://example.com/a\0b"s, "https://\0example.com"s}) {
        EXPECT_FALSE(device::Browser::IsWebAddress(url)) << url.size();
        EXPECT_FALSE(device::Browser::OpenUrl(url));
    }
    EXPECT_EQ(launched, accepted);
    device::Browser::Reset();
}

class OutsideLinksTest : public EngineTest {};

TEST_F(OutsideLinksTest, PagesComeFromTheSettingsAndBadOnesAreRefused) {
    // The fixture folder brings its own page settings, so the result does not depend on the game's
    // real links.
    engine::AssetStore::SetRoot(std::string(KESTREL_FIXTURES) + "/garage");
    device::Browser::Reset();
    engine::LogCapture log;
    EXPECT_TRUE(OutsideLinks::Open("store"));
    EXPECT_FALSE(OutsideLinks::Open("facebook"));  // a file path, not a web page
    EXPECT_FALSE(OutsideLinks::Open("twitter"));   // not configured
    // Only the valid page was opened; the two refusals leave an error in the log instead, each
    // with its own reason.
    EXPECT_EQ(device::Browser::Opened(), std::vector<std::string>{"https://shop.example.org/kestrel"});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not an http or https address"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no address for \"twitter\""));
    device::Browser::Reset();
}
