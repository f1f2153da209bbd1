/*
 * Parses score text into a Score in a single pass. Run joins continuation lines into whole
 * statements and hands them one by one to Statement, which dispatches on the first word. Header
 * statements fill in the tempo, mix and voices; Section then opens a stretch of bars, Chords
 * stores its harmony, and Track has a BarLine build a voice's notes before moving them to their
 * place in the piece. Order matters: settings and voices come before the first section, and chords
 * before the lines that use them. The first failure ends the parse.
 */
#include "tools/score/score_parser.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "tools/score/bar_line.h"
#include "tools/score/pitch.h"

namespace sound {

namespace {

// The words are views into `text`, so they are valid only as long as its storage. Newlines are not
// separators here; Run has already cut the text at them.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
            ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// A comment starts at a '#' that begins a word ("F#5" is a note).
std::string_view WithoutComment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    }
    return line;
}

// The whole text must be consumed, so "100x" is refused instead of being read as 100.
bool Number(std::string_view text, double& value) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Holds the state of one parse. Run moves score_ out at the end, so a Parser serves for one text
// only.
class Parser {
  public:
    std::optional<Score> Run(std::string_view text, std::string& error) {
        // A line that starts with a bar line goes on with the statement above it.
        std::string statement;
        // statementLine stays at the line where a statement began, so an error in one of its
        // continuation lines is reported under that first line.
        std::size_t lineNumber = 0, statementLine = 0;
        // Runs the statement collected so far. Nothing is collected before the first one, and that
        // counts as success.
        const auto flush = [&] {
            if (statement.empty() || Statement(statement)) {
                statement.clear();
                return true;
            }
            error = "line " + std::to_string(statementLine) + ": " + error_;
            return false;
        };
        while (!text.empty()) {
            ++lineNumber;
            const std::size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            line = WithoutComment(line);
            const auto words = Words(line);
            // Blank and comment lines are skipped without a flush, so they may stand between a
            // statement and its continuation.
            if (words.empty()) continue;
            if (words[0].front() == '|') {
                if (statement.empty()) {
                    error = "line " + std::to_string(lineNumber) + ": bars continue no line";
                    return std::nullopt;
                }
                statement += ' ';
                statement += line;
                continue;
            }
            // A statement is known to be complete only when the next one begins, so the last needs
            // the extra flush after the loop.
            if (!flush()) return std::nullopt;
            statement = std::string(line);
            statementLine = lineNumber;
        }
        if (!flush()) return std::nullopt;
        if (score_.sections.empty()) {
            error = "the score has no section";
            return std::nullopt;
        }
        return std::move(score_);
    }

  private:
    // Returns false so that callers can report and fail in one expression, as in `check ||
    // Fail(...)`.
    bool Fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    bool Statement(std::string_view line) {
        const auto words = Words(line);
        const std::string_view head = words[0];
        // These words are matched before voice names, so a voice called "tempo" or "chords" could
        // be declared but never given a line.
        if (head == "tempo") return Setting(words, 2, [&] { return Range(words[1], 40, 240, score_.tempo); });
        if (head == "meter") {
            double beats = 0;
            if (!Setting(words, 2, [&] { return Range(words[1], 1, 12, beats); })) return false;
            score_.beatsPerBar = static_cast<int>(beats);
            // The cast drops any fraction, so 3.5 becomes 3, no longer equals `beats` and is
            // refused.
            return beats == score_.beatsPerBar || Fail("a meter is a whole number of beats");
        }
        if (head == "echo")
            return Setting(words, 3, [&] {
                return Range(words[1], 0.05, 8, score_.echoBeats) &&
                       Range(words[2], 0, 0.9, score_.echoFeedback);
            });
        if (head == "room")
            return Setting(words, 3, [&] {
                return Range(words[1], 0, 1, score_.roomSize) && Range(words[2], 0, 1, score_.roomDamping);
            });
        if (head == "voice") return Voice(words);
        if (head == "section") return Section(words);
        if (!inSection_) return Fail("\"" + std::string(head) + "\" is not a header statement");
        // The keyword is the first word, so the first match is the keyword itself; what follows
        // keeps its bar lines for SplitBars.
        if (head == "chords") return Chords(line.substr(line.find("chords") + 6));
        return Track(head, line.substr(line.find(head) + head.size()));
    }

    // `count` includes the keyword. Reading is passed in as a callable so that words[1] and
    // words[2] are touched only once the count is known to be right. Settings are closed after the
    // first section because note times are computed from tempo and meter as the lines are read.
    template <class Read>
    bool Setting(const std::vector<std::string_view>& words, std::size_t count, Read read) {
        if (inSection_) return Fail("\"" + std::string(words[0]) + "\" belongs before the first section");
        if (words.size() != count)
            return Fail("\"" + std::string(words[0]) + "\" takes " + std::to_string(count - 1) + " value(s)");
        return read();
    }

    // Both bounds are allowed. `out` is written before the check, so it may hold a refused value
    // when this returns false.
    bool Range(std::string_view text, double low, double high, double& out) {
        if (!Number(text, out)) return Fail("\"" + std::string(text) + "\" is not a number");
        if (out < low || out > high) {
            char range[64];
            std::snprintf(range, sizeof range, "%g..%g", low, high);
            return Fail(std::string(text) + " is outside " + range);
        }
        return true;
    }

    bool Voice(const std::vector<std::string_view>& words) {
        if (inSection_) return Fail("voices are declared before the first section");
        if (words.size() < 3) return Fail("a voice needs a name and an instrument");
        ScoreVoice v;
        v.name = std::string(words[1]);
        for (const auto& other : score_.voices) {
            if (other.name == v.name) return Fail("voice \"" + v.name + "\" is declared twice");
        }
        if (!VoiceKindNamed(words[2], v.kind))
            return Fail("\"" + std::string(words[2]) + "\" is not an instrument");
        // Settings come in key and value pairs from the fourth word on. They may stand in any
        // order, and a repeated key overwrites the earlier value.
        for (std::size_t i = 3; i < words.size(); i += 2) {
            if (i + 1 >= words.size()) return Fail("\"" + std::string(words[i]) + "\" needs a value");
            const std::string_view key = words[i], value = words[i + 1];
            if (key == "gain") {
                if (!Range(value, -60, 12, v.gainDb)) return false;
            } else if (key == "reverb") {
                if (!Range(value, 0, 1, v.reverb)) return false;
            } else if (key == "echo") {
                if (!Range(value, 0, 1, v.echo)) return false;
            } else if (key == "velocity") {
                if (!Range(value, 0.05, 1, v.velocity)) return false;
            } else if (key == "low") {
                const auto note = ParseNote(value);
                if (!note) return Fail("\"" + std::string(value) + "\" is not a note");
                v.low = *note;
            } else {
                return Fail("\"" + std::string(key) + "\" is not a voice setting");
            }
        }
        score_.voices.push_back(std::move(v));
        // Keeps score_.notes parallel to score_.voices; Track and the renderer use one index for
        // both.
        score_.notes.emplace_back();
        return true;
    }

    bool Section(const std::vector<std::string_view>& words) {
        if (words.size() != 3) return Fail("a section takes a name and a number of bars");
        double bars = 0;
        if (!Range(words[2], 1, 256, bars)) return false;
        if (bars != static_cast<int>(bars)) return Fail("a section is a whole number of bars");
        inSection_ = true;
        // Chords and the record of voices already written belong to one section, so both start
        // afresh.
        chords_.clear();
        seen_.clear();
        // The section starts at the bar count so far, so it must be stored before the count grows.
        // Sections of 8 and 4 bars get firstBar 0 and 8, and the total becomes 12.
        score_.sections.push_back({std::string(words[1]), score_.bars, static_cast<int>(bars)});
        score_.bars += static_cast<int>(bars);
        return true;
    }

    const ScoreSection& section() const { return score_.sections.back(); }
    // At tempo 100 with 4 beats a bar lasts 2.4 s, so a section with firstBar 8 starts at 19.2 s.
    double sectionStart() const { return section().firstBar * score_.barSeconds(); }

    // Lays the chords out over the whole section, repeating a short line. The slots are appended
    // in ascending start order, which the chord lookup in BarLine relies on. Three chords in a 2.4
    // s bar last 0.8 s each.
    bool Chords(std::string_view text) {
        if (!chords_.empty()) return Fail("the section's chords are already written");
        std::vector<std::vector<std::string_view>> bars;
        if (!SplitBars(text, bars)) return false;
        const double bar = score_.barSeconds();
        for (int b = 0; b < section().bars; ++b) {
            const auto& tokens = bars[static_cast<std::size_t>(b) % bars.size()];
            for (std::size_t t = 0; t < tokens.size(); ++t) {
                const auto chord = ParseChord(tokens[t]);
                if (!chord) return Fail("\"" + std::string(tokens[t]) + "\" is not a chord");
                const double length = bar / static_cast<double>(tokens.size());
                chords_.push_back({b * bar + static_cast<double>(t) * length, length, *chord});
            }
        }
        return true;
    }

    bool SplitBars(std::string_view text, std::vector<std::vector<std::string_view>>& bars) {
        std::size_t start = 0;
        while (start <= text.size()) {
            // Without a further bar line the piece runs to the end of the text, and `start` then
            // passes the end and stops the loop. Pieces without words are dropped, so leading,
            // trailing and doubled bar lines add no bars.
            const std::size_t end = std::min(text.find('|', start), text.size());
            auto tokens = Words(text.substr(start, end - start));
            if (!tokens.empty()) bars.push_back(std::move(tokens));
            start = end + 1;
        }
        if (bars.empty()) return Fail("the line has no bars");
        if (static_cast<int>(bars.size()) > section().bars)
            return Fail("the line has " + std::to_string(bars.size()) + " bars; the section has " +
                        std::to_string(section().bars));
        return true;
    }

    bool Track(std::string_view name, std::string_view rest) {
        // The number of voices stands for "not found", as no valid index can equal it.
        std::size_t voice = score_.voices.size();
        for (std::size_t i = 0; i < score_.voices.size(); ++i) {
            if (score_.voices[i].name == name) voice = i;
        }
        if (voice == score_.voices.size()) return Fail("\"" + std::string(name) + "\" is not a voice");
        if (std::find(seen_.begin(), seen_.end(), voice) != seen_.end())
            return Fail("voice \"" + std::string(name) + "\" already has a line in this section");
        seen_.push_back(voice);
        const auto words = Words(rest);
        BarLine line(score_.voices[voice], section().bars, score_.barSeconds());
        std::vector<std::vector<std::string_view>> bars;
        // A line whose only word is "chords" sustains the section's chords; anything else is split
        // into bars and played. The `&&` keeps Play from running on an empty list of bars, which
        // it could not index.
        const bool ok = words.size() == 1 && words[0] == "chords"
                            ? NeedChords() && line.HoldChords(chords_)
                            : SplitBars(rest, bars) && line.Play(bars, chords_);
        // If error_ is empty, the failure came from the BarLine and its message is copied over;
        // NeedChords and SplitBars have already set their own.
        if (!ok) return error_.empty() ? Fail(line.error()) : false;
        auto& notes = score_.notes[voice];
        for (PlacedNote n : line.notes()) {
            // BarLine counts from the section's start; this shifts the note to its time in the
            // piece.
            n.start += sectionStart();
            // The seed depends only on the voice's index and the note's number within that voice,
            // so the same text gives the same seeds. It must be computed before the push, which
            // changes notes.size(). Inserting a note changes the seeds of the later ones in its
            // voice.
            n.note.seed =
                static_cast<std::uint32_t>(0x9E3779B9u * (voice + 1) + 2654435761u * (notes.size() + 1));
            notes.push_back(n);
        }
        return true;
    }

    bool NeedChords() {
        return !chords_.empty() || Fail("the section's chords come before lines that play them");
    }

    Score score_;
    bool inSection_ = false;
    std::vector<ChordSlot> chords_;  // the current section's, from its start
    std::vector<std::size_t> seen_;  // voices with a line in the current section
    // Stays empty until the first failure, which Track relies on to tell whose message to report.
    std::string error_;
};

}  // namespace

// Uses a fresh Parser for each call, so nothing carries over between texts. `error` is left
// untouched on success.
std::optional<Score> ParseScore(std::string_view text, std::string& error) {
    return Parser().Run(text, error);
}

}  // namespace sound
