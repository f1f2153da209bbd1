/*
 * Converts one FrameRecord to a flat run of items and back, each item a tag byte followed by
 * fields whose layout the tag decides. EncodeFrame writes the kinds in a fixed order; DecodeFrame
 * takes them as they come and appends to the matching list, so order survives within a list but
 * not between lists. No item carries its length, so an unknown one cannot be skipped and both
 * functions must change together. Bad values are reported where they are read, while running out
 * of bytes is reported once, at the end.
 */
#include "engine/replay/frame_codec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/replay/byte_reader.h"
#include "engine/replay/byte_writer.h"
#include "engine/replay/replay_format.h"

namespace engine::replay {

namespace {

void Put(ByteWriter& w, FrameItem item) {
    w.PutU8(static_cast<std::uint8_t>(item));
}

void EncodeEvent(ByteWriter& w, const ExternalEvent& e) {
    // A pause change carries no input data, so it is written and done before the switch on the
    // input type.
    if (e.kind == ExternalEvent::Kind::WindowPause) {
        Put(w, FrameItem::WindowPause);
        w.PutU8(e.paused ? 1 : 0);
        return;
    }
    const InputEvent& in = e.input;
    switch (in.type) {
        case InputEvent::Type::PointerDown:
        case InputEvent::Type::PointerMove:
        case InputEvent::Type::PointerUp:
            // The tag alone tells the three pointer events apart; they share one body of two
            // floats, nine bytes with the tag.
            Put(w, in.type == InputEvent::Type::PointerDown   ? FrameItem::PointerDown
                   : in.type == InputEvent::Type::PointerMove ? FrameItem::PointerMove
                                                              : FrameItem::PointerUp);
            w.PutF32(in.x);
            w.PutF32(in.y);
            break;
        case InputEvent::Type::KeyDown:
        case InputEvent::Type::KeyUp:
            Put(w, in.type == InputEvent::Type::KeyDown ? FrameItem::KeyDown : FrameItem::KeyUp);
            // The key is stored as its enum value, so renumbering Key would change what existing
            // recordings mean.
            w.PutU8(static_cast<std::uint8_t>(in.key));
            break;
        case InputEvent::Type::ReleaseAll:
            Put(w, FrameItem::ReleaseAll);
            break;
    }
}

std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return text;
}

// Reads a byte that must be 0 or 1. False can mean a real 0, a bad value (`error` is then set) or
// a read past the end (`error` is left alone). Callers therefore test `error` afterwards and leave
// the last case to the ok() check that ends DecodeFrame.
bool Flag(ByteReader& r, const char* what, std::string& error) {
    const std::uint8_t value = r.GetU8();
    if (r.ok() && value > 1) {
        error = std::string("its ") + what + " is " + std::to_string(value) + ", not 0 or 1";
        return false;
    }
    return value == 1;
}

}  // namespace

void EncodeFrame(const FrameRecord& frame, std::string& out) {
    ByteWriter w(out);
    if (frame.delta) {
        Put(w, FrameItem::Delta);
        w.PutF64(*frame.delta);
    }
    if (frame.screen) {
        Put(w, FrameItem::Screen);
        w.PutVarint(static_cast<std::uint64_t>(std::max(frame.screen->width, 0)));
        w.PutVarint(static_cast<std::uint64_t>(std::max(frame.screen->height, 0)));
        w.PutF32(frame.screen->pixelScale);
    }
    if (frame.progressSaved) {
        Put(w, FrameItem::ProgressSaved);
        w.PutU8(*frame.progressSaved ? 1 : 0);
    }
    for (const AdDeliveryRecord& d : frame.deliveries) {
        Put(w, FrameItem::AdDelivery);
        w.PutU8(d.network);
        w.PutVarint(d.sequence);
        // This mark tells the decoder whether report fields follow; without it the next item's tag
        // could be taken for an advert type.
        w.PutU8(d.report ? 1 : 0);
        if (d.report) {
            w.PutU8(d.report->type == AdvertType::Rewarded ? 1 : 0);
            w.PutString(d.report->what);
            w.PutU8(d.report->personalised ? 1 : 0);
        }
    }
    for (const ExternalEvent& e : frame.events)
        EncodeEvent(w, e);
    for (const UrlAnswer& u : frame.urls) {
        Put(w, FrameItem::UrlAnswer);
        w.PutString(u.url);
        w.PutU8(u.opened ? 1 : 0);
    }
}

// `error` must come in empty: it is not cleared here, and the flag checks below take any text in
// it as a failure.
bool DecodeFrame(std::string_view payload, FrameRecord& frame, std::string& error) {
    // The lists are only appended to, so a record reused by the caller has to be emptied first.
    frame = FrameRecord{};
    ByteReader r(payload);
    while (r.ok() && !r.atEnd()) {
        const std::uint8_t tag = r.GetU8();
        switch (static_cast<FrameItem>(tag)) {
            case FrameItem::Delta: {
                const double delta = r.GetF64();
                // Zero passes; negative, infinite and NaN values do not. Values are judged only
                // while the reader is ok, so a record that was cut off is reported as such and not
                // as holding a bad value.
                if (r.ok() && !(std::isfinite(delta) && delta >= 0.0)) {
                    error = "its delta time is not a duration";
                    return false;
                }
                frame.delta = delta;
                break;
            }
            case FrameItem::Screen: {
                const std::uint64_t width = r.GetVarint(), height = r.GetVarint();
                const float scale = r.GetF32();
                constexpr std::uint64_t kLargest = 1 << 16;
                // Tested while still 64 bits wide, so the casts to int below cannot overflow:
                // 65536 is accepted, 65537 is not.
                if (r.ok() && (width == 0 || height == 0 || width > kLargest || height > kLargest ||
                               !(std::isfinite(scale) && scale > 0.f))) {
                    error = "its screen size is out of range";
                    return false;
                }
                frame.screen = ScreenSize{static_cast<int>(width), static_cast<int>(height), scale};
                break;
            }
            case FrameItem::PointerDown:
            case FrameItem::PointerMove:
            case FrameItem::PointerUp: {
                const auto item = static_cast<FrameItem>(tag);
                const auto type = item == FrameItem::PointerDown   ? InputEvent::Type::PointerDown
                                  : item == FrameItem::PointerMove ? InputEvent::Type::PointerMove
                                                                   : InputEvent::Type::PointerUp;
                const float x = r.GetF32(), y = r.GetF32();
                if (r.ok() && !(std::isfinite(x) && std::isfinite(y))) {
                    error = "a pointer position is not a number";
                    return false;
                }
                ExternalEvent e;
                e.input = InputEvent::Pointer(type, x, y);
                frame.events.push_back(e);
                break;
            }
            case FrameItem::KeyDown:
            case FrameItem::KeyUp: {
                const std::uint8_t key = r.GetU8();
                // Tested before the cast, so no value outside the known keys gets into an event.
                if (r.ok() && key >= kKeyCount) {
                    error = "it names key " + std::to_string(key) + ", which this build does not have";
                    return false;
                }
                ExternalEvent e;
                e.input = InputEvent::ForKey(static_cast<FrameItem>(tag) == FrameItem::KeyDown
                                                 ? InputEvent::Type::KeyDown
                                                 : InputEvent::Type::KeyUp,
                                             static_cast<Key>(key));
                frame.events.push_back(e);
                break;
            }
            case FrameItem::ReleaseAll: {
                ExternalEvent e;
                e.input.type = InputEvent::Type::ReleaseAll;
                frame.events.push_back(e);
                break;
            }
            case FrameItem::WindowPause: {
                ExternalEvent e;
                e.kind = ExternalEvent::Kind::WindowPause;
                e.paused = Flag(r, "window pause", error);
                if (!error.empty()) return false;
                frame.events.push_back(e);
                break;
            }
            case FrameItem::AdDelivery: {
                AdDeliveryRecord d;
                // A network the run's advertising layer does not have is the replay's divergence.
                d.network = r.GetU8();
                d.sequence = r.GetVarint();
                // A bad mark reads as false, which skips the report's fields; a bad advert type
                // reads as Interstitial. Neither gets out, because `error` stays set and the one
                // check after the block covers all three flags.
                if (Flag(r, "report mark", error)) {
                    AdvertReport report;
                    report.type =
                        Flag(r, "advert type", error) ? AdvertType::Rewarded : AdvertType::Interstitial;
                    report.what = r.GetString();
                    report.personalised = Flag(r, "personalised mark", error);
                    d.report = std::move(report);
                }
                if (!error.empty()) return false;
                frame.deliveries.push_back(std::move(d));
                break;
            }
            case FrameItem::ProgressSaved:
                frame.progressSaved = Flag(r, "saved mark", error);
                if (!error.empty()) return false;
                break;
            case FrameItem::UrlAnswer: {
                UrlAnswer u;
                u.url = r.GetString();
                u.opened = Flag(r, "opened mark", error);
                if (!error.empty()) return false;
                frame.urls.push_back(std::move(u));
                break;
            }
            default:
                // The EmptyFrames and End tags have no case above, so they are refused here as
                // unknown. ReplayFile::Parse handles them first when they lead a payload.
                if (r.ok()) {
                    error = "it holds an item this build does not know (tag " + Hex(tag) + ")";
                    return false;
                }
        }
    }
    // Items built from the reader's zeros may already be in `frame` by now, so its content means
    // nothing when this returns false.
    if (!r.ok()) {
        error = "its record ends in the middle of an item";
        return false;
    }
    return true;
}

}  // namespace engine::replay
