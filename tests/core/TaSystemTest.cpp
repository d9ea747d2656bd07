#include "core/TaSystem.h"

#include <gtest/gtest.h>

#include "TaLocaleTestSupport.h"
#include "core/TaCmdLine.h"
#include "core/TaLog.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <string>
#include <thread>

#include "platform/os/TaOsSystem.h"
#include "platform/os/TaOsThread.h"
#include "support/TaBrowserStandIn.h"
#include "support/TaLogCatcher.h"

TEST(TaSystem, AlignValue)
{
    struct Case
    {
        uint32_t value, alignment, expected;
    };
    const Case cases[] = {{5, 4, 8}, {8, 4, 8}, {0, 16, 0}, {17, 16, 32}, {1, 1, 1}, {4095, 4096, 4096}};
    for (const Case& c : cases)
        EXPECT_EQ(TaAlignValue(c.value, c.alignment), c.expected) << c.value << " to " << c.alignment;
}

TEST(TaSystem, SwapScalars)
{
    uint16_t u16 = 0x1234;
    TaSwapEndian(u16);
    EXPECT_EQ(u16, 0x3412);

    // The sign bit is set, so the result is compared as unsigned: as int16_t the swapped value is
    // -128, which would not equal the literal 0xFF80, an int of 65408.
    int16_t s16 = static_cast<int16_t>(0x80FF);
    TaSwapEndian(s16);
    EXPECT_EQ(static_cast<uint16_t>(s16), 0xFF80);

    uint32_t u32 = 0x11223344u;
    TaSwapEndian(u32);
    EXPECT_EQ(u32, 0x44332211u); // the lowest byte becomes the highest

    int32_t s32 = -2; // 0xFFFFFFFE
    // A negative value shows whether the sign leaks into the swap: a right shift by 24 that copied
    // the sign bit would turn the expected top byte 0xFE into 0xFF.
    TaSwapEndian(s32);
    EXPECT_EQ(static_cast<uint32_t>(s32), 0xFEFFFFFFu);

    // Eight bytes reversed as one number, not two swapped halves.
    uint64_t u64 = 0x0102030405060708ull;
    TaSwapEndian(u64);
    EXPECT_EQ(u64, 0x0807060504030201ull);

    int64_t s64 = 0x0102030405060708ll;
    TaSwapEndian(s64);
    EXPECT_EQ(static_cast<uint64_t>(s64), 0x0807060504030201ull);

    float f = 1.0f; // 0x3F800000
    TaSwapEndian(f);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    EXPECT_EQ(bits, 0x0000803Fu);
    TaSwapEndian(f);
    EXPECT_EQ(f, 1.0f);
}

TEST(TaSystem, SwapArraysTakeByteCounts)
{
    uint32_t values[3] = {0x11223344u, 0x55667788u, 0xAABBCCDDu};
    TaSwapEndian(values, 10); // two whole values; the last two bytes stay
    EXPECT_EQ(values[0], 0x44332211u);
    EXPECT_EQ(values[1], 0x88776655u);
    EXPECT_EQ(values[2], 0xAABBCCDDu);

    uint32_t single = 0x11223344u;
    TaSwapEndian(&single, 3); // less than one value: nothing changes
    EXPECT_EQ(single, 0x11223344u);

    uint16_t shorts[3] = {0x0102, 0x0304, 0x0506};
    // Five bytes hold two whole 16-bit values; the fifth byte belongs to shorts[2], which
    // therefore keeps its order.
    TaSwapEndian(shorts, 5);
    EXPECT_EQ(shorts[0], 0x0201);
    EXPECT_EQ(shorts[1], 0x0403);
    EXPECT_EQ(shorts[2], 0x0506);

    int32_t signedValues[1] = {0x01020304};
    TaSwapEndian(signedValues, 4);
    EXPECT_EQ(signedValues[0], 0x04030201);

    float floats[2] = {1.0f, 2.0f};
    TaSwapEndian(floats, 8);
    TaSwapEndian(floats, 8);
    EXPECT_EQ(floats[0], 1.0f);
    EXPECT_EQ(floats[1], 2.0f);

    // Values inside a byte image need not be aligned.
    unsigned char image[7] = {0xEE, 0x11, 0x22, 0x33, 0x44, 0xEE, 0xEE};
    uint32_t* unaligned = reinterpret_cast<uint32_t*>(image + 1);
    // The bytes at offsets 1 to 4 turn from 11 22 33 44 into 44 33 22 11, while the 0xEE
    // neighbours on either side show that the swap stays inside its four bytes.
    TaSwapEndian(unaligned, 4);
    EXPECT_EQ(image[1], 0x44);
    EXPECT_EQ(image[4], 0x11);
    EXPECT_EQ(image[0], 0xEE);
    EXPECT_EQ(image[5], 0xEE);
}

TEST(TaSystem, SnprintfJoinsAndReturnsLength)
{
    char destination[TA_SNPRINTF_SIZE];
    // The result counts characters without the terminator: 4 + 1 + 4 + 4 = 13.
    EXPECT_EQ(TaSnprintf(destination, "%s_%s.log", "game", "info"), 13);
    EXPECT_STREQ(destination, "game_info.log");
}

TEST(TaSystem, SnprintfNeverWritesPastTheDestination)
{
    // 256 bytes of destination followed by a guard that must stay untouched.
    char buffer[TA_SNPRINTF_SIZE + 16];
    std::memset(buffer, 'G', sizeof(buffer));
    const std::string longText(400, 'x');
    // The limit is TA_SNPRINTF_SIZE even though this array is 16 bytes longer. Of the 400
    // characters 255 are kept, the terminator takes index 255, and the guard begins at 256.
    EXPECT_EQ(TaSnprintf(buffer, "%s", longText.c_str()), -1); // cut: reported
    EXPECT_EQ(std::strlen(buffer), static_cast<size_t>(TA_SNPRINTF_SIZE - 1));
    for (size_t i = TA_SNPRINTF_SIZE; i < sizeof(buffer); ++i)
        EXPECT_EQ(buffer[i], 'G');

    // Exactly 255 characters still fit.
    const std::string fits(TA_SNPRINTF_SIZE - 1, 'y');
    EXPECT_EQ(TaSnprintf(buffer, "%s", fits.c_str()), TA_SNPRINTF_SIZE - 1);
}

// Every printf-style formatter of the core (bounded formatting, log lines,
// command-line errors) writes numbers as in the "C" locale, while wide texts
// are still converted in the locale's character set.
TEST(TaSystem, FormattingIgnoresTheProcessLocale)
{
    ta_locale_test::CScopedCommaLocale locale;
    if (!locale.IsActive())
        GTEST_SKIP() << "no locale with a decimal comma installed";

    char destination[TA_SNPRINTF_SIZE];
    // The length is in bytes: ten for "1.50|0.25|" and two for the UTF-8 form of the accented
    // letter.
    EXPECT_EQ(TaSnprintf(destination, "%.2f|%g|%ls", 1.5, 0.25, L"\u00E9"), 12);
    EXPECT_STREQ(destination, "1.50|0.25|\xC3\xA9");

    char line[TA_LOG_LINE_SIZE];
    const int length = TaLogFormatLine(line, 1, 2, 3, TA_LOG_INFO, 0, "scale %.3f", 0.125);
    EXPECT_EQ(std::string(line, static_cast<size_t>(length)), "01:02:03 [   INFO] scale 0.125\n");

    TaCmdLine::CTaResult result;
    result.SetLastError(TaCmdLine::PARSE_FAILED, "Value %.1f is out of range.", 2.5);
    EXPECT_STREQ(result.GetLastError(), "Value 2.5 is out of range.");
}

TEST(TaSystem, ProcessorCountFollowsTheAffinityMask)
{
    const uint32_t count = TaGetProcessorCount();
    EXPECT_GE(count, 1u);
    EXPECT_EQ(count, TaOsGetProcessorCount());
    // hardware_concurrency may return 0 when the number is unknown; the maximum with 1 keeps this
    // bound from contradicting the lower one above.
    EXPECT_LE(count, std::max(1u, std::thread::hardware_concurrency()));
}

TEST(TaSystem, SetCurrentThreadNameNamesOnlyTheCallingThread)
{
    const std::string before = TaOsGetCurrentThreadName();
    std::string seen;
    std::thread worker([&seen]() {
        TaSetCurrentThreadName("Talvo Worker");
        seen = TaOsGetCurrentThreadName();
    });
    // Joining first makes the worker's write to seen visible here, so the string needs no lock.
    worker.join();
    EXPECT_EQ(seen, "Talvo Worker");
    EXPECT_EQ(TaOsGetCurrentThreadName(), before);
}

TEST(TaSystem, OnlyHttpAndHttpsAddressesAreWebAddresses)
{
    struct Case
    {
        const char* Url;
        bool Expected;
    };
    const Case cases[] = {
        {"http://example.org", true},
        {"https://example.org/a?b=c&d=%20#top", true},
        {"HTTPS://Example.org", true}, // the scheme in any case
        {"hTtP://x", true},
        {nullptr, false},
        {"", false},
        {"http://", false}, // nothing after the scheme
        {"https://", false},
        {"file:///etc/passwd", false},
        {"/home/user/launcher.desktop", false},
        {"launcher.desktop", false},
        {"ftp://example.org", false},
        {"mailto:someone@example.org", false},
        {"javascript:alert(1)", false},
        {"http:/example.org", false},
        {"httpx://example.org", false},
        {"-http://example.org", false},
        {" http://example.org", false},
        {"http://example.org/a b", false},
        {"http://example.org/a\tb", false},
        {"http://example.org/\nfile:///etc/passwd", false},
        {"http://example.org/\r", false},
        {"http://example.org/\x7f", false},
        {"http://example.org/\x1b[0m", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaIsWebAddress(c.Url), c.Expected) << (c.Url ? c.Url : "(null)");
}

TEST(TaSystem, OpenBrowserHandsOnlyWebAddressesToTheOpener)
{
    ta_test_support::CStandInBrowser browser("ta_core_browser");
    ta_test_support::LogCatcher log;

    const char* refused[] = {"file:///etc/passwd", "/usr/share/applications/x.desktop", "ftp://example.org",
                             "http://example.org/a b", "http://example.org/\nx", nullptr};
    for (const char* url : refused)
        EXPECT_FALSE(TaOpenBrowser(url)) << (url ? url : "(null)");
    const std::vector<std::string> warnings = log.Matching("was not opened");
    // One warning per refusal, in call order, so warnings[4] belongs to the address with the line
    // break. The assertion stops the test before an index could run past the end.
    ASSERT_EQ(warnings.size(), std::size(refused));
    EXPECT_NE(warnings[0].find("WARNING"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("\"file:///etc/passwd\""), std::string::npos) << warnings[0];
    // A control character is shown, not written into the log.
    EXPECT_NE(warnings[4].find("\"http://example.org/?x\""), std::string::npos) << warnings[4];

    // The shell-like $(id) must reach the opener as plain text, and the capital scheme must not be
    // rewritten.
    ASSERT_TRUE(TaOpenBrowser("HTTP://example.org/?q=$(id)"));
    ASSERT_TRUE(TaOpenBrowser("https://example.org/last"));
    const std::vector<std::string> expected = {"HTTP://example.org/?q=$(id)", "https://example.org/last"};
    // Had a refused address been handed on, it would stand ahead of these two.
    EXPECT_EQ(browser.Received(expected.size()), expected);
}

TEST(TaSystem, TheSocialNetworksApplicationIsNeverThere)
{
    EXPECT_FALSE(TaOpenFacebookApp("4"));
    EXPECT_FALSE(TaOpenFacebookApp(nullptr));
}
