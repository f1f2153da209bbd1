/*
 * Creates materials, and clones them so that the copy shares the sprite but can be recoloured or
 * retextured alone.
 */
#include "engine/render/material.h"

#include "engine/render/sprite.h"

namespace engine {

std::shared_ptr<Material> Material::Create(std::string name, Color color) {
    return std::make_shared<Material>(std::move(name), color);
}

std::shared_ptr<Material> Material::Clone() const {
    auto copy = Create(name() + " (Instance)", color_);
    copy->texture_ = texture_;
    return copy;
}

}  // namespace engine
