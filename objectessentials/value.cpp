/*
 * Gives data their display text and values their ids. The DatumText overloads cover scalars
 * directly and vectors through VectorText, which calls back into DatumText for each component. A
 * new value starts with an id from NewId, which loading an asset may replace.
 */
#include "objectessentials/value.h"

#include <charconv>
#include <cstdio>
#include <random>

namespace quillo::objectessentials {

namespace {
// Without a precision, to_chars writes the shortest text that reads back to the same value. It
// adds no terminating null, so the string is cut at result.ptr.
std::string ShortestText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
// Kept apart from the double overload: 0.1f gives "0.1" here, but widened to double it would give
// "0.10000000149011612".
std::string ShortestText(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
}  // namespace

std::string DatumText(bool value) {
    return value ? "true" : "false";
}
std::string DatumText(int value) {
    return std::to_string(value);
}
std::string DatumText(std::int64_t value) {
    return std::to_string(value);
}
std::string DatumText(float value) {
    return ShortestText(value);
}
std::string DatumText(double value) {
    return ShortestText(value);
}
std::string DatumText(const std::string& value) {
    return value;
}
// V needs operator[] for indexes 0 to N-1; a Vec2 of 1 and 2.5 gives "(1, 2.5)".
template <class V, int N>
std::string VectorText(const V& v) {
    std::string out = "(";
    for (int i = 0; i < N; ++i) {
        if (i > 0) out.append(", ");
        out.append(DatumText(v[i]));
    }
    out.push_back(')');
    return out;
}

std::string DatumText(const engine::Vec2& v) {
    return VectorText<engine::Vec2, 2>(v);
}
std::string DatumText(const engine::IVec2& v) {
    return VectorText<engine::IVec2, 2>(v);
}
std::string DatumText(const engine::Vec3& v) {
    return VectorText<engine::Vec3, 3>(v);
}
std::string DatumText(const engine::IVec3& v) {
    return VectorText<engine::IVec3, 3>(v);
}

namespace scriptable {

Value<void>::Value() : id_(NewId()) {}

Value<void>::~Value() = default;

void Value<void>::PrintValue() {
    engine::Log::Info(ValueText(), this);
}

// Two 64-bit draws with six bits fixed leave 122 random bits. Each thread has its own generator,
// so no lock is needed.
std::string Value<void>::NewId() {
    // Ids come from the system's entropy, never from the shared game random source: loading an
    // asset must not shift a seeded run's draws.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uint64_t high = generator(), low = generator();
    high = (high & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;  // version 4
    low = (low & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;    // RFC 4122 variant
    // 32 hex digits, four hyphens and the terminating null make 37.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xffff), static_cast<unsigned>(high & 0xffff),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xffffffffffffULL));
    return text;
}

}  // namespace scriptable
}  // namespace quillo::objectessentials
