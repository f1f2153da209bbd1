#pragma once
// Gives an interface element a named colour of the level's theme when it starts.
#include <string>

#include "engine/core/component.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class SkinThemeColorUI : public engine::Component {
  public:
    explicit SkinThemeColorUI(std::string key = "default", bool keepAlpha = false)
        : _key(std::move(key)), _keepAlpha(keepAlpha) {}
    void Start() override;
    /// Takes the colour `_key` from the current level flow's theme (nothing when the key is absent).
    void UpdateColor();

  private:
    std::string _key;
    bool _keepAlpha;
    engine::ui::Text* _text = nullptr;
    engine::ui::Image* _image = nullptr;
};
