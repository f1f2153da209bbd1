#include "tools/icons/icon_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/icons/distance.h"

namespace icons {
namespace {

using engine::Vec2;
using engine::Vec3;
namespace d = distance;

constexpr float kPi = std::numbers::pi_v<float>;

// The motif, in motif units: its centre at the origin, y down, about one unit across. The rings
// are seen from some 20 degrees above: a ring's seen height is kTilt of its width.
constexpr float kTilt = 0.34f;
constexpr float kOuter = 0.42f;
constexpr float kRodRadius = 0.068f;
constexpr float kThickness = 0.08f;  // a platform's side, seen

struct Platform {
    Vec2 centre;
    float gapAngle = 0.f, gapHalfWidth = 0.f;      // radians; +pi/2 faces the viewer
    float enemyAngle = 0.f, enemyHalfWidth = 0.f;  // the deadly slice, if any
};
constexpr Platform kUpper{{0.f, -0.02f}, kPi / 2.f, 0.44f, 0.f, 0.f};
constexpr Platform kLower{{0.f, 0.25f}, 0.f, 0.f, kPi / 2.f + 0.95f, 0.36f};
constexpr Vec2 kBall{0.f, -0.31f};
constexpr float kBallRadius = 0.105f;
constexpr Vec2 kTrailEnd{0.f, -0.52f};
constexpr float kRodTop = -0.17f;

// Farthest painted point of the motif from its centre: the trail's tip and the lower ring's
// outer corners lie about this far out.
constexpr float kMotifRadius = 0.55f;
// The motif's scale against the icon's width: in a rounded square, and inside the safe circle.
constexpr float kRoundedScale = 0.8f;
constexpr float kMaskableScale = IconPainter::kSafeRadius / kMotifRadius;
constexpr float kCornerRadius = 0.2237f;  // of a rounded icon, against its width

float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float ToSrgb(float c) {
    c = std::clamp(c, 0.f, 1.f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.f / 2.4f) - 0.055f;
}
/// A theme colour in linear light, where the layers are blended.
Vec3 Linear(const engine::Color& c) {
    return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
}

/// How much of a pixel of width `px` around `p` lies inside `field`: its distance over its
/// gradient, so a field measured in a slanted plane is still blended over one seen pixel.
template <class Field>
float Coverage(const Field& field, Vec2 p, float px) {
    const float at = field(p);
    // Slanted fields stretch distances by up to 1 / kTilt: beyond this the pixel is surely out or in.
    if (at > 6.f * px) return 0.f;
    if (at < -6.f * px) return 1.f;
    const float e = 0.5f * px;
    const Vec2 gradient{field(p + Vec2(e, 0.f)) - field(p - Vec2(e, 0.f)),
                        field(p + Vec2(0.f, e)) - field(p - Vec2(0.f, e))};
    const float slope = glm::length(gradient) / (2.f * e);
    if (slope < 1e-4f) return at < 0.f ? 1.f : 0.f;
    return std::clamp(0.5f - at / (slope * px), 0.f, 1.f);
}

/// 1 well inside, 0 well outside, a smooth blur `width` wide either side of the edge.
float Soft(float distance, float width) {
    const float t = std::clamp((distance + width) / (2.f * width), 0.f, 1.f);
    return 1.f - t * t * (3.f - 2.f * t);
}

/// A point of the picture in a ring's own plane, where the ring is round.
Vec2 RingPlane(Vec2 p, Vec2 centre) {
    return (p - centre) / Vec2(1.f, kTilt);
}

class Motif {
  public:
    explicit Motif(const IconPalette& palette)
        : platform_(Linear(palette.platform)),
          enemy_(Linear(palette.enemy)),
          rod_(Linear(palette.rod)),
          ball_(Linear(palette.ball)) {}

    /// Paints the motif over `colour` (linear light) at motif point `p`, pixels `px` wide.
    void Paint(Vec3& colour, Vec2 p, float px) const {
        // Back to front: the rings' far halves, the pole that runs through both, their near halves
        // (the lower one first: the upper one hangs over it), the ball.
        PaintPlatform(colour, p, px, kLower, Half::Whole, true);
        PaintPlatform(colour, p, px, kUpper, Half::Whole, false);
        PaintRod(colour, p, px);
        PaintPlatform(colour, p, px, kLower, Half::Near, true);
        PaintPlatform(colour, p, px, kUpper, Half::Near, false);
        PaintBall(colour, p, px);
    }

  private:
    // A ring painted whole, or again only where it hides the pole: its near half, across the pole's
    // width (and a pixel or two either side, over paint of the same colours, so no seam shows).
    enum class Half { Whole, Near };

    void PaintPlatform(Vec3& colour, Vec2 p, float px, const Platform& platform, Half half,
                       bool ballShadow) const {
        const auto top = [&](Vec2 at) {
            const Vec2 q = RingPlane(at, platform.centre);
            const float ring =
                d::RingWithGap(q, kRodRadius, kOuter, platform.gapAngle, platform.gapHalfWidth);
            if (half == Half::Whole) return ring;
            return std::max({ring, -q.y, std::abs(at.x) - kRodRadius - 2.f * px});
        };
        const Vec2 from = platform.centre - Vec2(kOuter, kTilt * kOuter) - Vec2(8.f * px);
        const Vec2 to = platform.centre + Vec2(kOuter, kTilt * kOuter + kThickness) + Vec2(8.f * px);
        if (p.x < from.x || p.y < from.y || p.x > to.x || p.y > to.y) return;
        // The side: the top swept down by the thickness, in steps of half a pixel.
        const int steps = std::clamp(static_cast<int>(std::ceil(2.f * kThickness / px)), 8, 128);
        const auto slab = [&](Vec2 at) {
            float best = top(at);
            for (int i = 1; i <= steps; ++i) {
                best = std::min(best, top(at - Vec2(0.f, kThickness * static_cast<float>(i) /
                                                             static_cast<float>(steps))));
            }
            return best;
        };
        // One coverage for the top and the side together, so their shared edges leave no seam.
        const float solid = Coverage(slab, p, px);
        if (solid <= 0.f) return;
        const float face = std::min(Coverage(top, p, px) / solid, 1.f);
        Vec3 side = platform_, surface = platform_;
        if (face < 1.f) {
            // The outer wall seen at p: its angle around the ring, and how far below the rim p lies.
            const float angle = std::acos(std::clamp((p.x - platform.centre.x) / kOuter, -1.f, 1.f));
            const float rim = platform.centre.y + kTilt * kOuter * std::sin(angle);
            const float down = std::clamp((p.y - rim) / kThickness, 0.f, 1.f);
            const bool deadly = platform.enemyHalfWidth > 0.f &&
                                std::abs(angle - platform.enemyAngle) < platform.enemyHalfWidth;
            side = (deadly ? enemy_ : platform_) * (0.5f - 0.22f * down);
        }
        if (face > 0.f) {
            if (platform.enemyHalfWidth > 0.f) {
                const float slice = Coverage(
                    [&](Vec2 at) {
                        return d::Wedge(RingPlane(at, platform.centre), platform.enemyAngle,
                                        platform.enemyHalfWidth);
                    },
                    p, px);
                surface = glm::mix(surface, enemy_, slice);
            }
            // The front rim catches the light: a thin bright band along the outer edge.
            const float edge = Coverage(
                [&](Vec2 at) {
                    const Vec2 q = RingPlane(at, platform.centre);
                    return std::max(d::RingWithGap(q, kOuter - 0.03f, kOuter + 1.f, platform.gapAngle,
                                                   platform.gapHalfWidth),
                                    -q.y);
                },
                p, px);
            surface = glm::mix(surface, surface * 0.55f + Vec3(0.45f), 0.35f * edge);
            if (ballShadow) {
                const Vec2 q = RingPlane(p, platform.centre) - Vec2(0.f, 0.5f * (kRodRadius + kOuter));
                surface *= 1.f - 0.45f * Soft(glm::length(q) - 0.07f, 0.06f);
            }
        }
        colour = glm::mix(colour, glm::mix(side, surface, face), solid);
    }

    /// The pole's colour across its width: lit from the upper left, as a cylinder.
    Vec3 RodShade(float x) const {
        const float s = std::clamp(x / kRodRadius, -1.f, 1.f);
        return rod_ * (1.05f - 0.55f * (s + 0.35f) * (s + 0.35f));
    }

    /// The pole, from below the lower ring's hole (its near half hides the rest) to its top.
    void PaintRod(Vec3& colour, Vec2 p, float px) const {
        const float bottom = kLower.centre.y + 0.1f, half = 0.5f * (bottom - kRodTop);
        const float body = Coverage(
            [&](Vec2 at) {
                return d::RoundedBox(at, {0.f, kRodTop + half}, {kRodRadius, half}, 0.f);
            },
            p, px);
        if (body > 0.f) colour = glm::mix(colour, RodShade(p.x), body);
        const float end = Coverage(
            [&](Vec2 at) {
                return glm::length(RingPlane(at, {0.f, kRodTop})) - kRodRadius;
            },
            p, px);
        if (end > 0.f) colour = glm::mix(colour, glm::mix(rod_, Vec3(1.f), 0.3f), end);
    }

    void PaintBall(Vec3& colour, Vec2 p, float px) const {
        // The trail it leaves as it falls: a tapering streak, fading upwards.
        const float trail = Coverage(
            [&](Vec2 at) { return d::TaperedCapsule(at, kBall, 0.8f * kBallRadius, kTrailEnd, 0.015f); }, p,
            px);
        if (trail > 0.f) {
            const float along = std::clamp((kBall.y - p.y) / (kBall.y - kTrailEnd.y), 0.f, 1.f);
            colour = glm::mix(colour, ball_, trail * 0.6f * (1.f - along) * (1.f - along));
        }
        const float ball = Coverage([&](Vec2 at) { return d::Circle(at, kBall, kBallRadius); }, p, px);
        if (ball <= 0.f) return;
        // Lit from the upper left: darker and warmer towards the lower right, a soft highlight.
        const Vec2 n = (p - kBall) / kBallRadius;
        const float away = std::clamp(0.5f + 0.5f * glm::dot(n, glm::normalize(Vec2(0.6f, 0.8f))), 0.f, 1.f);
        Vec3 surface = glm::mix(ball_, ball_ * Vec3(0.62f, 0.5f, 0.4f), away * away);
        const float shine = Soft(glm::length(n - Vec2(-0.36f, -0.4f)) - 0.18f, 0.16f);
        surface = glm::mix(surface, Vec3(1.f), 0.75f * shine);
        colour = glm::mix(colour, surface, ball);
    }

    Vec3 platform_, enemy_, rod_, ball_;
};

}  // namespace

engine::Color IconImage::Pixel(int x, int y) const {
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4;
    return {rgba[at] / 255.f, rgba[at + 1] / 255.f, rgba[at + 2] / 255.f, rgba[at + 3] / 255.f};
}

IconImage IconPainter::Paint(int size, IconStyle style) const {
    size = std::max(size, 1);
    IconImage image;
    image.size = size;
    image.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const Motif motif(palette_);
    const float pixel = 1.f / static_cast<float>(size);
    const float scale = style == IconStyle::Maskable ? kMaskableScale : kRoundedScale;
    std::uint8_t* out = image.rgba.data();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x, out += 4) {
            const Vec2 u{(static_cast<float>(x) + 0.5f) * pixel, (static_cast<float>(y) + 0.5f) * pixel};
            // The theme's sky, blended as the game draws it: from top to bottom, channel by channel.
            const engine::Color sky =
                engine::Color::Lerp(palette_.backgroundTop, palette_.backgroundBottom, u.y);
            Vec3 colour = Linear(sky);
            float alpha = 1.f;
            if (style == IconStyle::Rounded) {
                alpha = Coverage(
                    [](Vec2 at) {
                        return d::RoundedBox(at, {0.5f, 0.5f}, {0.5f, 0.5f}, kCornerRadius);
                    },
                    u, pixel);
            }
            if (alpha > 0.f) motif.Paint(colour, (u - Vec2(0.5f)) / scale, pixel / scale);
            out[0] = static_cast<std::uint8_t>(std::lround(ToSrgb(colour.r) * 255.f));
            out[1] = static_cast<std::uint8_t>(std::lround(ToSrgb(colour.g) * 255.f));
            out[2] = static_cast<std::uint8_t>(std::lround(ToSrgb(colour.b) * 255.f));
            out[3] = static_cast<std::uint8_t>(std::lround(alpha * 255.f));
        }
    }
    return image;
}

}  // namespace icons
