/*
 * Builds a TileStripTuning from an asset and refuses values outside the ranges set here. FromAsset
 * starts from the defaults in the class, and each one serves as the fallback when its field is
 * read, so defaults pass through the same checks as asset values. The order of the reads matters,
 * because later limits use earlier results: the shortest tile limits the slab thickness, the
 * ball's size limits its sensor and ceiling, and the slab's size limits where the ball may be.
 */
#include "app/scenes/tile_strip_tuning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/assets/asset_reader.h"
#include "game/gameplay/tile_strip/tile_creator.h"

namespace {

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Both limits are inclusive.
float Within(const engine::AssetReader& reader, const char* field, float def, float lo, float hi) {
    const float value = reader.Get<float>(field, def);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well.
    if (!(value >= lo && value <= hi))
        reader.Fail(field,
                    "expected a number from " + Number(lo) + " to " + Number(hi) + ", got " + Number(value));
    return value;
}

}  // namespace

std::unique_ptr<TileStripTuning> TileStripTuning::FromAsset(const engine::AssetReader& reader) {
    auto t = std::make_unique<TileStripTuning>();
    t->theme = reader.Get<std::string>("theme", t->theme);
    t->fixedDeltaTime = Within(reader, "fixedDeltaTime", t->fixedDeltaTime, 0.001f, 0.1f);
    t->gravity = reader.GetVec3("gravity", t->gravity);

    const float halfWidth = TileCreator::WORLD_WIDTH * 0.5f;
    const engine::AssetReader strip = reader.Child("strip");
    t->startPoint = strip.GetVec2("startPoint", t->startPoint);
    t->coverage = Within(strip, "coverage", t->coverage, 0.f, 100.f);
    t->choicePeriod = Within(strip, "choicePeriod", t->choicePeriod, 0.1f, 1000.f);
    // A list in the asset replaces the default heights as a whole; without one the defaults stay.
    if (strip.Has("tileHeights")) {
        t->tileHeights.clear();
        for (const engine::AssetReader& h : strip.Array("tileHeights")) {
            const float height = h.As<float>();
            if (!(height >= 0.5f && height <= 50.f))
                h.Fail("", "a tile height runs from 0.5 to 50 world units");
            t->tileHeights.push_back(height);
        }
        if (t->tileHeights.empty()) strip.Fail("tileHeights", "the strip needs at least one tile height");
        // Sorting makes front() the shortest tile whatever order the asset uses; the slab
        // thickness limit below depends on it.
        std::sort(t->tileHeights.begin(), t->tileHeights.end());
    }
    t->slabWidth = Within(strip, "slabWidth", t->slabWidth, 0.5f, TileCreator::WORLD_WIDTH);
    // With the default heights the limit is 1.4 * 0.5 = 0.7. An asset whose shortest tile is 0.5
    // lowers it to 0.25, so it must also set a thickness, as the default 0.32 no longer passes.
    t->slabThickness = Within(strip, "slabThickness", t->slabThickness, 0.05f, t->tileHeights.front() * 0.5f);
    t->depth = Within(strip, "depth", t->depth, 0.1f, 10.f);

    const engine::AssetReader target = reader.Child("target");
    t->targetX = Within(target, "x", t->targetX, -halfWidth, halfWidth);
    t->targetStartY = target.Get<float>("startY", t->targetStartY);
    t->targetSize = Within(target, "size", t->targetSize, 0.05f, 3.f);
    t->climbSpeed = Within(target, "climbSpeed", t->climbSpeed, 0.f, 50.f);

    const engine::AssetReader ball = reader.Child("ball");
    t->ballSize = Within(ball, "size", t->ballSize, 0.05f, 2.f);
    t->sensorRadius = Within(ball, "sensorRadius", t->sensorRadius, t->ballSize, t->ballSize * 4.f);
    t->trailTime = Within(ball, "trailTime", t->trailTime, 0.f, 5.f);
    t->ceilingWidth =
        Within(ball, "ceilingWidth", t->ceilingWidth, t->ballSize * 2.f, TileCreator::WORLD_WIDTH);
    t->ballX = ball.Get<float>("x", t->ballX);
    // Slabs start at the left edge, so the open side begins here. The ceiling is centred on ballX:
    // the default width 1.8 at x 2 spans 1.1 to 2.9.
    const float slabRight = -halfWidth + t->slabWidth;
    if (!(t->ballX - t->ceilingWidth * 0.5f >= slabRight && t->ballX + t->ceilingWidth * 0.5f <= halfWidth))
        ball.Fail("x", "the ball's ceiling must fit the open side of the strip, between x " +
                           Number(slabRight) + " and " + Number(halfWidth));
    t->ceilingY = ball.Get<float>("ceilingY", t->ceilingY);
    t->ballStartY = ball.Get<float>("startY", t->ballStartY);
    // Compares the ball's top with the ceiling's underside: by default -4.6 + 0.3 = -4.3 lies
    // below -1.8 - 0.16 = -1.96. Touching is refused too.
    if (!(t->ballStartY + t->ballSize < t->ceilingY - t->slabThickness * 0.5f))
        ball.Fail("startY", "the ball must start below its ceiling (ceilingY)");

    const engine::AssetReader camera = reader.Child("camera");
    t->fieldOfView = Within(camera, "fieldOfView", t->fieldOfView, 10.f, 120.f);
    t->cameraDistance = Within(camera, "distance", t->cameraDistance, 1.f, 200.f);
    t->cameraLookHeight = camera.Get<float>("lookHeight", t->cameraLookHeight);
    t->cameraPitchDegrees = Within(camera, "pitchDegrees", t->cameraPitchDegrees, -60.f, 60.f);
    t->cameraYawDegrees = Within(camera, "yawDegrees", t->cameraYawDegrees, -60.f, 60.f);
    return t;
}
