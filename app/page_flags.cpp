/*
 * Turns a web page's query string into game options by rewriting each flag as command-line
 * arguments and letting the real command-line parser judge them. ParsePageQuery walks the items
 * from left to right, decodes each one and keeps a growing argument list that has passed the
 * parser so far. A refused item becomes a sentence in the errors and leaves that list as it was.
 * The trace flag bypasses the parser and only sets its own field.
 */
#include "app/page_flags.h"

#include <iostream>
#include <sstream>
#include <utility>

namespace {

constexpr const char* kKnown = "seed, autoplay, levels, level, ads, consent, platform, scene, trace=console";

// The -1 for a character that is not a hex digit is what lets Decode tell a real escape from a
// stray '%'.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// `text` with '+' as a space and each %XX as its byte (a '%' without two hex digits stays).
std::string Decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            // For "%3D" this gives 3 * 16 + 13 = 61, the character '='.
            out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

/// The command line's verdict on `args`; its message (CLI11's, without the hint to --help) when
/// it refuses them.
CommandLine Check(const std::vector<std::string>& args, std::string& message) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    // The pointers lead into the strings of `args`, which must stay alive and unchanged while the
    // parser runs.
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::ostringstream said;
    std::streambuf* const err = std::cerr.rdbuf(said.rdbuf());
    std::streambuf* const out = std::cout.rdbuf(said.rdbuf());
    CommandLine parsed = ParseCommandLine(static_cast<int>(args.size()), argv.data());
    // Both streams need their own buffers back before `said` is destroyed, or later output would
    // go through a dangling pointer.
    std::cerr.rdbuf(err);
    std::cout.rdbuf(out);
    message = said.str();
    if (const auto hint = message.find("Run with --help"); hint != std::string::npos) message.erase(hint);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return parsed;
}

}  // namespace

PageFlags ParsePageQuery(std::string_view query) {
    PageFlags flags;
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    std::vector<std::string> accepted = {"ringfall"};
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (item.empty()) continue;
        const std::size_t eq = item.find('=');
        // The item is split before it is decoded, so an escaped '&' or '=' stays part of the text.
        // Only the first '=' splits: "ads=fill=0" gives the name "ads" and the value "fill=0".
        const std::string name = Decode(item.substr(0, eq));
        const bool hasValue = eq != std::string_view::npos;
        const std::string value = hasValue ? Decode(item.substr(eq + 1)) : std::string();
        const std::string shown = hasValue ? name + "=" + value : name;
        const auto refuse = [&](const std::string& why) {
            flags.errors.push_back("The page's flag '" + shown + "' is left out: " + why + ".");
        };

        std::vector<std::string> args;
        if (name == "trace") {
            if (value == "console") {
                flags.traceToConsole = true;
            } else {
                refuse("a page writes its trace only to the console (trace=console)");
            }
            continue;
        } else if (name == "autoplay") {
            if (value.empty() || value == "1" || value == "true" || value == "yes") {
                // An off value passes both tests and leaves `args` empty, so the item adds nothing
                // and reports no error.
                args = {"--autoplay"};
            } else if (value != "0" && value != "false" && value != "no") {
                refuse("autoplay is on (autoplay, autoplay=1) or off (autoplay=0)");
                continue;
            }
        } else if (name == "seed" || name == "levels" || name == "level" || name == "ads" ||
                   name == "consent" || name == "platform" || name == "scene") {
            if (value.empty()) {
                refuse(name + " needs a value (" + name + "=...)");
                continue;
            }
            args = {"--" + name, value};
        } else {
            refuse("there is no such flag (the page takes " + std::string(kKnown) + ")");
            continue;
        }
        if (args.empty()) continue;
        // The new flag is tried on a copy, together with the flags already accepted, so if two
        // clash the later one is refused.
        std::vector<std::string> candidate = accepted;
        candidate.insert(candidate.end(), args.begin(), args.end());
        std::string message;
        if (Check(candidate, message).exitCode) {
            refuse(message.empty() ? "the game refuses it" : message);
            continue;
        }
        accepted = std::move(candidate);
    }
    std::string ignored;
    // The loop keeps only the arguments, so the accepted list is parsed once more for its options;
    // with no flags it holds just the program name.
    flags.options = Check(accepted, ignored).options;
    return flags;
}
