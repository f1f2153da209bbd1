#pragma once
// Ball models and their icons, by model name: "sphere", "gem", "cube", "donut", "diamond", "pill".
#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"

/// The mesh of a ball model (the model's unit size fits a ball of radius 0.5); nullptr for an unknown name.
std::shared_ptr<engine::Mesh> SkinModelMesh(const std::string& model);
/// A tile icon: the model's silhouette in `color` with a soft outline, on transparent pixels.
std::shared_ptr<engine::Sprite> SkinModelIcon(const std::string& model, engine::Color color, int size = 128);
