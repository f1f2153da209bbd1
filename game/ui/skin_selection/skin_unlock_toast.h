#pragma once
// Tells the player, with a toast, that the level just won unlocked a ball skin. Toasts exist on
// Android only; elsewhere this stays silent.
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

class SkinUnlockToast : public engine::Component {
  public:
    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    /// The toast for a skin id ("gem" -> "New ball unlocked: Gem").
    static std::string MessageFor(const std::string& skinId);

  private:
    void LevelManagerOnLevelOver(bool won);
    engine::Subscription levelOver_;
};
