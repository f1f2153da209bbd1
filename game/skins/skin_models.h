#pragma once
// Ball models and their icons, by model name: "sphere", "gem", "cube", "donut", "diamond", "pill".
#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"

/// The mesh of a ball model (the model's unit size fits a ball of radius 0.5); nullptr for an unknown name.
std::shared_ptr<engine::Mesh> SkinModelMesh(const std::string& model);
/// A tile icon: the model itself, turned so its shape reads and lit from the upper left, in shades
/// of `color` on transparent pixels (white by default, for the widget to tint with the ball's colour).
std::shared_ptr<engine::Sprite> SkinModelIcon(const std::string& model,
                                              engine::Color color = engine::Color::White(), int size = 128);
/// Whether the model is round enough for the ball's dark rim (a disc behind it) to read as its
/// outline; behind the others the disc shows as a dark patch.
bool SkinModelIsRound(const std::string& model);
