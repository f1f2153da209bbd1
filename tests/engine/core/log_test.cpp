// Outside text as the log shows it: printable, and cut.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"

namespace {

// Feeds Log::Printable a table of raw strings and compares the whole result, covering control
// bytes, valid and broken UTF-8, and the length limit.
TEST(LogTest, OutsideTextIsShownPrintableAndCut) {
    struct Case {
        const char* name;
        // A std::string, so that the NUL case keeps all 8 of its bytes.
        std::string text;
        // Counts bytes without the dots: nine letters and a 3-byte character make 12, over 10, so
        // the cut falls after the ninth.
        std::size_t limit;
        std::string shown;
    };
    const Case cases[] = {
        {"plain text", "gem", 200, "gem"},
        {"UTF-8 stays", "h\xc3\xa9llo \xe2\x9c\x93 \xf0\x9f\x8e\xb2", 200,
         "h\xc3\xa9llo \xe2\x9c\x93 \xf0\x9f\x8e\xb2"},
        {"a terminal's escape sequence", "\x1b[2Jred\x1b]0;title\x07", 200, "?[2Jred?]0;title?"},
        {"C1 controls, as bytes and as UTF-8",
         "a\x9b"
         "b\xc2\x9b"
         "c",
         200, "a?b??c"},
        {"NUL, tab, newline, DEL", std::string("a\0b\tc\nd\x7f", 8), 200, "a?b?c?d?"},
        {"broken UTF-8",
         "\xe2\x9c"
         "x\xff\xc3",
         200, "??x??"},
        {"cut at the limit", std::string(300, 'k'), 10, "kkkkkkkkkk..."},
        {"cut before a character that does not fit", "abcdefghi\xe2\x9c\x93", 10, "abcdefghi..."},
        {"exactly the limit", std::string(10, 'k'), 10, "kkkkkkkkkk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::Log::Printable(c.text, c.limit), c.shown);
    }
    EXPECT_EQ(engine::Log::Printable(std::string(1 << 20, 'x')).size(), 203u) << "200 bytes and the dots";
}

}  // namespace
