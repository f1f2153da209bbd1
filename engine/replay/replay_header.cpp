/*
 * Turns the state a replay starts from into the JSON text of its header block and back, and moves
 * stored values between that state and a key-value store. SnapshotStore and EncodeHeader lead from
 * the store to text, DecodeHeader and RestoreStore back again. The decoder checks numbers against
 * their ranges before converting them and reports bad input as ReplayError. Both directions must
 * agree on field names and on which floats travel as bits.
 */
#include "engine/replay/replay_header.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/core/log.h"
#include "engine/replay/replay_error.h"

namespace engine::replay {

namespace {

using nlohmann::json;

// Lets the JSON library do the check: dump throws type_error on a string that is not valid UTF-8.
bool IsUtf8(const std::string& text) {
    try {
        (void)json(text).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

std::string ToHex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // A char may be signed, so the cast keeps byte 0xE9 at 233; its halves are then 14 and 9,
        // written "e9".
        const auto byte = static_cast<unsigned char>(c);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}

// Reads what ToHex writes, lower case only: "e9" gives 14 * 16 + 9 = 233. The length is checked
// first because the loop takes digits in pairs.
std::string FromHex(const std::string& hex) {
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        throw ReplayError("the replay's header holds a stored text that is not hexadecimal");
    };
    if (hex.size() % 2) throw ReplayError("the replay's header holds a stored text of odd length");
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        out += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
    return out;
}

// Every field of the value, exactly: floats as their bits (JSON has no NaN), texts that are not
// UTF-8 (a stored string may hold any bytes) in hexadecimal.
json ValueJson(const StoredValue& v) {
    json out = {{"type", v.type},
                {"integer", v.integer},
                {"real", std::bit_cast<std::uint64_t>(v.real)},
                {"null", v.null}};
    // One of the two fields is written, and ValueFrom tells by the presence of "hex" how to read
    // the text back.
    if (IsUtf8(v.text)) {
        out["text"] = v.text;
    } else {
        out["hex"] = ToHex(v.text);
    }
    return out;
}

/// `j[field]` as a whole number from `lo` to `hi`, checked as JSON before it is converted (a huge
/// float has no integer value); ReplayError naming `name` otherwise.
template <class T>
T Whole(const json& j, const char* field, const std::string& name, T lo, T hi) {
    const json& value = j.at(field);
    bool inRange = false;
    // The unsigned test comes first because is_number_integer holds for both kinds, and 2^64-1
    // read as int64_t would turn into -1. The std::cmp functions compare by value, so -1 is below
    // an unsigned lo of 0. A float, even 1.0, matches neither branch and is refused.
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        inRange = std::cmp_greater_equal(n, lo) && std::cmp_less_equal(n, hi);
    } else if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        inRange = std::cmp_greater_equal(n, lo) && std::cmp_less_equal(n, hi);
    }
    if (!inRange) {
        throw ReplayError("the replay's header holds a " + name + " that is not a whole number from " +
                          std::to_string(lo) + " to " + std::to_string(hi) + " (" +
                          value.dump().substr(0, 40) + ")");
    }
    return value.get<T>();
}

StoredValue ValueFrom(const json& j, const std::string& key) {
    StoredValue v;
    const std::string of = "stored value of '" + Log::Printable(key, 60) + "'";
    v.type = Whole(j, "type", of + " (its type)", std::numeric_limits<int>::min(),
                   std::numeric_limits<int>::max());
    v.integer = Whole(j, "integer", of, std::numeric_limits<std::int64_t>::min(),
                      std::numeric_limits<std::int64_t>::max());
    v.real = std::bit_cast<double>(
        Whole(j, "real", of + " (its bits)", std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max()));
    v.null = j.at("null").get<bool>();
    v.text = j.contains("hex") ? FromHex(j.at("hex").get<std::string>()) : j.at("text").get<std::string>();
    return v;
}

}  // namespace

// With a name listed twice, the first entry wins.
std::optional<std::string> ReplayHeader::Flag(const std::string& name) const {
    for (const auto& [flag, value] : flags) {
        if (flag == name) return value;
    }
    return std::nullopt;
}

std::string EncodeHeader(const ReplayHeader& h) {
    json flags = json::array();
    for (const auto& [name, value] : h.flags)
        flags.push_back({name, value});
    // An object keeps one digest per path, the last one given, and orders its keys, so decoded
    // assets come back sorted by path; flags and store are arrays and keep their order.
    json assets = json::object();
    for (const AssetDigest& a : h.assets)
        assets[a.path] = a.sha256;
    json store = json::array();
    for (const StoredKey& k : h.store) {
        json entry = {{"key", k.key}};
        // An absent key is written without "value", which keeps it distinct from a key holding an
        // empty text.
        if (k.value) entry["value"] = ValueJson(*k.value);
        store.push_back(std::move(entry));
    }
    const json out = {
        {"game", h.game},
        {"seed", h.seed},
        {"targetFrameRate", h.targetFrameRate},
        {"fixedDeltaTime", std::bit_cast<std::uint32_t>(h.fixedDeltaTime)},
        {"screen",
         {{"width", h.screen.width}, {"height", h.screen.height}, {"pixelScale", h.screen.pixelScale}}},
        {"flags", flags},
        {"store", store},
        {"assets", assets},
    };
    return out.dump();
}

ReplayHeader DecodeHeader(const std::string& text) {
    try {
        const json j = json::parse(text);
        ReplayHeader h;
        h.game = j.at("game").get<std::string>();
        h.seed = Whole(j, "seed", "seed", std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max());
        h.targetFrameRate = Whole(j, "targetFrameRate", "frame rate", 1, std::numeric_limits<int>::max());
        h.fixedDeltaTime =
            std::bit_cast<float>(Whole(j, "fixedDeltaTime", "fixed step (its bits)", std::uint32_t{0},
                                       std::numeric_limits<std::uint32_t>::max()));
        // Any 32-bit pattern passes Whole, NaN and infinity among them, so the float is checked
        // after the cast. The pattern 1065353216, for one, is 1.0.
        if (!(std::isfinite(h.fixedDeltaTime) && h.fixedDeltaTime > 0.f))
            throw ReplayError("the replay's header holds a fixed step that is not a finite positive time");
        const json& screen = j.at("screen");
        // As large as a frame's Screen item may say.
        constexpr int kLargestScreen = 1 << 16;
        h.screen.width = Whole(screen, "width", "screen width", 1, kLargestScreen);
        h.screen.height = Whole(screen, "height", "screen height", 1, kLargestScreen);
        const json& scale = screen.at("pixelScale");
        // A scale that is not a number becomes 0 and fails the check below. The upper bound is
        // tested on the double, since converting one beyond float's range is undefined.
        const double pixelScale = scale.is_number() ? scale.get<double>() : 0.0;
        if (!(std::isfinite(pixelScale) && pixelScale > 0.0 &&
              pixelScale <= std::numeric_limits<float>::max()))
            throw ReplayError("the replay's header holds a pixel scale that is not a finite positive number");
        h.screen.pixelScale = static_cast<float>(pixelScale);
        for (const json& flag : j.at("flags"))
            h.flags.emplace_back(flag.at(0).get<std::string>(), flag.at(1).get<std::string>());
        for (const json& entry : j.at("store")) {
            StoredKey k;
            k.key = entry.at("key").get<std::string>();
            if (entry.contains("value")) k.value = ValueFrom(entry.at("value"), k.key);
            h.store.push_back(std::move(k));
        }
        for (const auto& [path, digest] : j.at("assets").items())
            h.assets.push_back({path, digest.get<std::string>()});
        return h;
    } catch (const json::exception& e) {
        // Broken syntax, a missing field and a value of the wrong type arrive here, thrown by
        // parse, at and get.
        throw ReplayError(std::string("the replay's header cannot be read: ") + e.what());
    }
}

// Gives one entry per requested key, in the same order.
std::vector<StoredKey> SnapshotStore(const KeyValueStore& store, const std::vector<std::string>& keys) {
    std::vector<StoredKey> out;
    out.reserve(keys.size());
    for (const std::string& key : keys)
        out.push_back({key, store.Read(key)});
    return out;
}

// The store is emptied first, so that keys the header lists as absent, or not at all, keep nothing
// from before.
void RestoreStore(KeyValueStore& store, const std::vector<StoredKey>& keys) {
    store.DeleteAll();
    for (const StoredKey& k : keys) {
        if (k.value) store.Write(k.key, *k.value);
    }
}

}  // namespace engine::replay
