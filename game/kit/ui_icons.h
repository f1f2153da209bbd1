#pragma once
// The pictures of the in-level interface, drawn once from distance functions (no image files) and
// kept for the run: the on/off switch of the settings, the padlock of locked skins and the ring
// that marks the selected one. White where a picture is to be tinted by its widget's colour.
#include <memory>

#include "engine/core/subsystem.h"

namespace engine {
class Sprite;
}

class UiIcons : public engine::Subsystem {
  public:
    /// Edge of the selection ring that is its corner, picture pixels (for nine-slicing).
    static constexpr float kRingBorder = 48.f;

    /// Makes every picture, each drawn the first time it is read (a few milliseconds once per run
    /// in a window, nothing headless).
    UiIcons();
    ~UiIcons() override;
    /// The running engine's icons; throws when the service is not installed.
    static const UiIcons& Current();

    /// A switch (a pill with a round knob), in its own colours: green with the knob right when
    /// on, grey with the knob left when off.
    const std::shared_ptr<engine::Sprite>& Switch(bool on) const { return on ? switchOn_ : switchOff_; }
    /// A white padlock on transparent pixels.
    const std::shared_ptr<engine::Sprite>& Padlock() const { return padlock_; }
    /// A white rounded ring (a rounded square outline) on transparent pixels, to be nine-sliced.
    const std::shared_ptr<engine::Sprite>& Ring() const { return ring_; }

  private:
    std::shared_ptr<engine::Sprite> switchOn_, switchOff_, padlock_, ring_;
};
