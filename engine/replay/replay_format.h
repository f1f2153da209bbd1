#pragma once
// The replay file, byte by byte (little-endian; "varint" is LEB128, 7 bits a byte):
//
//   "RINGFALL REPLAY <format version>\n"      one line of ASCII, readable with `head -1`
//   header block                             u32 length, that many bytes of JSON, u32 CRC-32
//   frame blocks, in order                   varint length, payload, u32 CRC-32 of the payload
//   end block                                a frame block whose payload is kEnd + varint frames
//
// A frame payload is a sequence of items, each a tag byte and its data (FrameItem below). An
// empty payload is a frame in which nothing came from outside and the delta time stayed the same;
// kEmptyFrames + varint n stands for n such frames in a row. The writer writes whole blocks only,
// so a killed run leaves a file that ends between two frames (without its end block).
#include <cstdint>

namespace engine::replay {

inline constexpr int kFormatVersion = 1;
inline constexpr const char* kMagic = "RINGFALL REPLAY ";

enum class FrameItem : std::uint8_t {
    Delta = 0x01,          ///< f64 seconds: this frame's delta time, when it differs from the last one
    Screen = 0x02,         ///< varint width, varint height (window pixels), f32 pixel scale
    PointerDown = 0x10,    ///< f32 x, f32 y (window pixels)
    PointerMove = 0x11,    ///< f32 x, f32 y
    PointerUp = 0x12,      ///< f32 x, f32 y
    KeyDown = 0x13,        ///< u8 key (engine::Key)
    KeyUp = 0x14,          ///< u8 key
    ReleaseAll = 0x15,     ///< nothing: the window lost focus, every press ends
    WindowPause = 0x20,    ///< u8 0/1: the window's reason to pause was lifted or added
    AdDelivery = 0x30,     ///< u8 network (AdvertDeliveries index), varint sequence, u8 has report, then
                           ///< u8 type (0 interstitial, 1 rewarded), string what, u8 personalised
    ProgressSaved = 0x40,  ///< u8 0/1: whether the progress reaches the disk, from this frame on
    UrlAnswer = 0x50,      ///< string url, u8 0/1 opened
    EmptyFrames = 0x7E,    ///< varint n: n empty frames (a block of its own)
    End = 0x7F,            ///< varint frames recorded (a block of its own, the last)
};

}  // namespace engine::replay
