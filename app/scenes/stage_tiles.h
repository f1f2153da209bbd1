#pragma once
// The tiles of one variant of a stage template, built the first time the variant is switched on:
// a template with several variants keeps one at random (StageCreator), and building the tiles of
// the others only to switch them off again would double the cost of a level.
#include <string>

#include "engine/core/component.h"

class GameContent;

class StageTiles : public engine::Component {
  public:
    StageTiles(const GameContent& content, std::string pattern, int boostSlot)
        : content_(&content), pattern_(std::move(pattern)), boostSlot_(boostSlot) {}

    /// Builds the tiles under this object (it is active for the first time).
    void Awake() override;

  private:
    const GameContent* content_;
    std::string pattern_;
    int boostSlot_;
};
