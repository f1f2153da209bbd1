// The page's flags: each one the command line has, written as a query (?seed=5&autoplay), decoded
// as a browser encodes it, and a wrong one named and left out so the game starts with its default.
#include "app/page_flags.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

// One query carries every kind of value at once, and a single refused flag would show up in
// `errors`, which is printed if the first check fails.
TEST(PageFlagsTest, EachFlagReadsAsTheCommandLineReadsIt) {
    const PageFlags flags = ParsePageQuery(
        "?seed=18446744073709551615&autoplay&levels=3&level=12&ads=fill%3D0&ads=nexa.latency=0.2"
        "&consent=No&platform=android&trace=console");
    EXPECT_TRUE(flags.errors.empty()) << testing::PrintToString(flags.errors);
    ASSERT_TRUE(flags.options.seed);
    // 18446744073709551615 is 2^64 - 1, the largest 64-bit unsigned value, so reading the seed
    // through a signed integer or a double would fail here.
    EXPECT_EQ(*flags.options.seed, 18446744073709551615ull);
    EXPECT_TRUE(flags.options.autoplay);
    EXPECT_EQ(flags.options.levels, 3);
    EXPECT_EQ(flags.options.level, 12);
    // A repeated `ads` adds to the list in query order, unlike a repeated `seed`, which is an
    // error. Only the first `=` ends the flag's name: the later one belongs to the value, whether
    // written raw or as `%3D`.
    EXPECT_EQ(flags.options.ads, (std::vector<std::string>{"fill=0", "nexa.latency=0.2"}));
    EXPECT_EQ(flags.options.consent, false);
    EXPECT_EQ(flags.options.platform, "android");
    EXPECT_TRUE(flags.traceToConsole);
    EXPECT_FALSE(flags.options.headless) << "a page always has its canvas";
}

TEST(PageFlagsTest, AutoplayIsOnOrOffAndTheRestIsDefault) {
    struct Case {
        const char* query;
        bool autoplay;
    };
    // An empty query and the empty pieces around stray ampersands count as no flag at all, so they
    // raise no error.
    for (const Case& c :
         {Case{"", false}, Case{"autoplay", true}, Case{"autoplay=1", true}, Case{"autoplay=true", true},
          Case{"autoplay=0", false}, Case{"autoplay=no", false}, Case{"&&autoplay&", true}}) {
        SCOPED_TRACE(c.query);
        const PageFlags flags = ParsePageQuery(c.query);
        EXPECT_TRUE(flags.errors.empty());
        EXPECT_EQ(flags.options.autoplay, c.autoplay);
        // An absent seed stays unset instead of becoming 0, which is itself a number a page could
        // ask for.
        EXPECT_FALSE(flags.options.seed);
        EXPECT_EQ(flags.options.levels, 0);
        EXPECT_FALSE(flags.traceToConsole);
    }
}

TEST(PageFlagsTest, AWrongFlagIsNamedAndLeftOutAndTheOthersStay) {
    struct Case {
        const char* query;
        const char* named;  ///< The flag as the error names it.
        const char* why;    ///< Part of the reason.
    };
    // `named` is the text after decoding, so `fill%3D2` is reported as `fill=2`. In the last row
    // the first seed is kept and the repeat is the one named.
    const Case cases[] = {
        {"seed=twelve&levels=2", "seed=twelve", "whole number"},
        {"seed=-1&levels=2", "seed=-1", "whole number"},
        {"levels=-1&seed=4", "levels=-1", "levels"},
        {"level=0&seed=4", "level=0", "level"},
        {"ads=fill%3D2&seed=4", "ads=fill=2", "rate"},
        {"consent=maybe&seed=4", "consent=maybe", "consent"},
        {"platform=amiga&seed=4", "platform=amiga", "platform"},
        {"autoplay=sometimes&seed=4", "autoplay=sometimes", "on"},
        {"trace=out.jsonl&seed=4", "trace=out.jsonl", "console"},
        {"seed&levels=2", "seed", "needs a value"},
        {"colour=red&seed=4", "colour=red", "no such flag"},
        {"headless&seed=4", "headless", "no such flag"},
        {"seed=4&seed=5", "seed=5", "seed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const PageFlags flags = ParsePageQuery(c.query);
        // Stops the test before `errors[0]` is read from an empty list; the cases after a failing
        // one are then not run.
        ASSERT_EQ(flags.errors.size(), 1u) << testing::PrintToString(flags.errors);
        // The quotes pin both ends of the name: `'seed'` would not match a message about
        // `'seed=5'`.
        EXPECT_THAT(flags.errors[0], HasSubstr(std::string("'") + c.named + "'"));
        EXPECT_THAT(flags.errors[0], HasSubstr(c.why));
        // Each query holds one good flag beside the wrong one: seed=4 or levels=2.
        if (std::string(c.query).find("seed=4") != std::string::npos) {
            ASSERT_TRUE(flags.options.seed);
            EXPECT_EQ(*flags.options.seed, 4u);
        } else {
            EXPECT_EQ(flags.options.levels, 2) << "the other flag stays";
        }
    }
}

// `levels=3` is valid by itself; it is refused here because `scene=tilestrip` was read before it.
TEST(PageFlagsTest, AFlagThatConflictsWithAnEarlierOneIsTheOneLeftOut) {
    // A level budget counts the game's levels; the tile strip has none.
    const PageFlags flags = ParsePageQuery("scene=tilestrip&levels=3");
    ASSERT_EQ(flags.errors.size(), 1u);
    EXPECT_THAT(flags.errors[0], HasSubstr("'levels=3'"));
    EXPECT_EQ(flags.options.scene, "tilestrip");
    EXPECT_EQ(flags.options.levels, 0);
}

TEST(PageFlagsTest, PercentEncodingAndPlusesAreDecodedAndABrokenEscapeStaysAsItIs) {
    // The hex digits of an escape may be lower case: `%3d` gives `=` just as `%3D` does.
    EXPECT_EQ(ParsePageQuery("ads=nexa.latency%3d0.5").options.ads,
              (std::vector<std::string>{"nexa.latency=0.5"}));
    const PageFlags spaced = ParsePageQuery("scene=no+such%20scene");
    EXPECT_EQ(spaced.options.scene, "no such scene") << "the scene is checked once the scenes are known";
    // `%2` lacks its second hex digit, so it stays as text; the value is then `4%2`, not a whole
    // number, and the seed is refused instead of being read as 4.
    const PageFlags broken = ParsePageQuery("seed=4%2");
    ASSERT_EQ(broken.errors.size(), 1u);
    EXPECT_THAT(broken.errors[0], HasSubstr("'seed=4%2'"));
}

}  // namespace
