/*
 * Feeds small score texts to ParseScore and compares the resulting bars, sections and placed notes
 * with values worked out by hand, or the error text with the expected refusal. Tests of good
 * scores put kHeader before their own lines and go through Parse and ExpectNotes. Because kHeader
 * fixes the order of the voices, notes[0] is arp, notes[1] lead, notes[2] pad and notes[3] kick.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/score/score_parser.h"

namespace {

using sound::PlacedNote;
using sound::Score;

// A refused score fails the test with the parser's message but does not stop it: the caller gets
// an empty Score.
Score Parse(const std::string& text) {
    std::string error;
    auto score = sound::ParseScore(text, error);
    EXPECT_TRUE(score.has_value()) << error;
    return score ? *score : Score{};
}

struct Expect {
    double start, length, pitch, velocity;
};

// The size check is fatal to this helper, so the loop cannot index past the shorter list. Times
// and velocities allow for rounding; pitches must match exactly.
void ExpectNotes(const std::vector<PlacedNote>& notes, const std::vector<Expect>& want) {
    ASSERT_EQ(notes.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i));
        EXPECT_NEAR(notes[i].start, want[i].start, 1e-9);
        EXPECT_NEAR(notes[i].note.length, want[i].length, 1e-9);
        EXPECT_EQ(notes[i].note.pitch, want[i].pitch);
        EXPECT_NEAR(notes[i].note.velocity, want[i].velocity, 1e-9);
    }
}

// At 120 beats per minute in 4/4 a bar is 2 s.
const std::string kHeader = R"(
tempo 120
meter 4
voice arp  pluck low C4 velocity 0.8   # chord tones from C4 up
voice lead bell
voice pad  pad low C4
voice kick kick
)";

TEST(ScoreParserTest, LinesRepeatThroughTheirSectionAndPlayTheChordsSounding) {
    // The one-bar lines fill both bars of the section. Each has four slots, so a slot is 2 s / 4 =
    // 0.5 s.
    const Score score = Parse(kHeader + R"(
section verse 2
chords C | G7
arp  | 1 2 3 - |
kick | x . o . |
)");
    EXPECT_EQ(score.bars, 2);
    EXPECT_DOUBLE_EQ(score.seconds(), 4.0);
    ASSERT_EQ(score.sections.size(), 1u);
    // C: C4 E4 G4; G7 from C4: D4 F4 G4 B4. The held third tone lasts two quarters.
    ExpectNotes(score.notes[0], {{0.0, 0.5, 60, 0.8},
                                 {0.5, 0.5, 64, 0.8},
                                 {1.0, 1.0, 67, 0.8},
                                 {2.0, 0.5, 62, 0.8},
                                 {2.5, 0.5, 65, 0.8},
                                 {3.0, 1.0, 67, 0.8}});
    // An "o" hit has velocity 0.44, which is 0.55 times the voice's 0.8, and "." leaves its slot
    // silent.
    ExpectNotes(score.notes[3],
                {{0.0, 0.5, 60, 0.8}, {1.0, 0.5, 60, 0.44}, {2.0, 0.5, 60, 0.8}, {3.0, 0.5, 60, 0.44}});
}

TEST(ScoreParserTest, HoldsTieAcrossBarsAndChordsKeepTheirCommonTones) {
    // The lead's C5 is held for four quarters and then two more: 6 × 0.5 s = 3 s as a single note.
    // "_" is a rest, so the arp line yields three notes.
    const Score score = Parse(kHeader + R"(
section one 2
chords C | Am
pad   chords
lead  | C5 - - - | - - E5! A4+C5? |
section two 1
chords F/A
arp   | R F O _ |
)");
    EXPECT_EQ(score.bars, 3);
    ASSERT_EQ(score.sections.size(), 2u);
    // Bars count from 0 across the whole score, so section two begins at 2 × 2 s = 4 s.
    EXPECT_EQ(score.sections[1].firstBar, 2);
    // Accented notes are 1.25 times louder (at most 1), softened ones 0.6 times.
    ExpectNotes(score.notes[1],
                {{0.0, 3.0, 72, 0.8}, {3.0, 0.5, 76, 1.0}, {3.5, 0.5, 69, 0.48}, {3.5, 0.5, 72, 0.48}});
    // C4 and E4 ring on into A minor (C4 E4 A4); G4 stops.
    ExpectNotes(score.notes[2],
                {{0.0, 4.0, 60, 0.8}, {0.0, 4.0, 64, 0.8}, {0.0, 2.0, 67, 0.8}, {2.0, 2.0, 69, 0.8}});
    // The bass of F/A from C4 is A4; its fifth and octave above.
    ExpectNotes(score.notes[0], {{4.0, 0.5, 69, 0.8}, {4.5, 0.5, 76, 0.8}, {5.0, 0.5, 81, 0.8}});
}

TEST(ScoreParserTest, ALineStartingWithABarLineGoesOnWithTheOneAbove) {
    // Two entries share each bar here, so each lasts 1 s.
    const Score score = Parse(kHeader + R"(
section s 2
lead | C5 D5 |
     | E5 F5 |   # the second bar
)");
    ExpectNotes(score.notes[1], {{0, 1, 72, 0.8}, {1, 1, 74, 0.8}, {2, 1, 76, 0.8}, {3, 1, 77, 0.8}});
}

TEST(ScoreParserTest, AMalformedScoreIsRefusedWithItsLineAndWhy) {
    struct Case {
        std::string text, error;
    };
    // These texts do without kHeader, so line numbers count from their own first line; a leading
    // blank line counts too. A missing section has no line to blame.
    const Case cases[] = {
        {"tempo fast", "line 1: \"fast\" is not a number"},
        {"tempo 500", "line 1: 500 is outside 40..240"},
        {"\nvoice a banjo", "line 2: \"banjo\" is not an instrument"},
        {"voice a pad\nvoice a bell", "line 2: voice \"a\" is declared twice"},
        {"voice a pad low H2", "line 1: \"H2\" is not a note"},
        {"voice a pad\nsection s 1\nchords C H7", "line 3: \"H7\" is not a chord"},
        {"voice a pad\nsection s 1\nb | C4 |", "line 3: \"b\" is not a voice"},
        {"voice a pluck\nsection s 1\na | - C4 |", "line 3: \"-\" holds no note"},
        {"voice a pluck\nsection s 1\na | 1 2 |", "line 3: \"1\" is not a note (chord tones need"},
        {"voice a pluck\nsection s 1\na | C4 | D4 |", "line 3: the line has 2 bars; the section has 1"},
        {"voice a pluck\nsection s 1\na | C4 |\na | D4 |", "line 4: voice \"a\" already has a line"},
        {"voice k kick\nsection s 1\nk | x y |", "line 3: \"y\" is not a drum hit"},
        {"voice a pad\nsection s 1\na chords", "line 3: the section's chords come before"},
        {"| C4 |", "line 1: bars continue no line"},
        {"section s 1\nvoice a pad", "line 2: voices are declared before the first section"},
        {"section s 1\ntempo 90", "line 2: \"tempo\" belongs before the first section"},
        {"section s 1.5", "line 1: a section is a whole number of bars"},
        {"tempo 90", "the score has no section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(sound::ParseScore(c.text, error).has_value());
        // Searching backwards from position 0 can match only at the start, so an expected text may
        // be just the beginning of the message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

}  // namespace
