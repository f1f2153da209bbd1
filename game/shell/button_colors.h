#pragma once
// The colours of a panel's buttons: the main choice in the primary colours, the others in the
// secondary ones (the shared style's, set by whoever builds the panel).
#include "engine/core/color.h"

struct ButtonColors {
    engine::Color primary{0.18f, 0.36f, 0.92f, 1.f};
    engine::Color primaryLabel = engine::Color::White();
    engine::Color secondary{0.91f, 0.92f, 0.95f, 1.f};
    engine::Color secondaryLabel{0.11f, 0.12f, 0.16f, 1.f};
};
