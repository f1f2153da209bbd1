/*
 * Turns each entry of the asset into a skin record with its icon and a prefab that builds the ball
 * on demand.
 */
#include "game/skins/player_skins.h"

#include "engine/assets/asset_reader.h"
#include "engine/render/material.h"
#include "game/skins/skin_models.h"

std::unique_ptr<PlayerSkins> PlayerSkins::FromAsset(const engine::AssetReader& reader) {
    auto catalogue = std::make_unique<PlayerSkins>();
    for (const engine::AssetReader& s : reader.Array("skins")) {
        PlayerSkin skin;
        skin.id = s.Get<std::string>("id");
        const std::string model = s.Get<std::string>("model");
        auto mesh = SkinModelMesh(model);
        // An unknown model name is reported against its own field, before the mesh reaches the
        // prefab.
        if (!mesh) s.Fail("model", "unknown ball model '" + model + "'");
        // Drawn white: whoever shows the icon tints it with the colour the ball will have.
        skin.icon = SkinModelIcon(model);
        skin.model = model;
        const float scale = s.Get<float>("scale", 1.f);
        // The builder captures mesh and scale by value, since it can run long after this entry has
        // been read. The material is created inside it, so each ball built gets its own.
        skin.meshPrefab =
            engine::Prefab<engine::MeshRenderer>("Skin " + skin.id, [mesh, scale](engine::GameObject& root) {
                auto& renderer = root.AddComponent<engine::MeshRenderer>();
                renderer.SetMesh(mesh);
                renderer.SetSharedMaterial(engine::Material::Create("Ball", engine::Color::White()));
                root.transform().SetLocalScale(engine::Vec3(scale));
            });
        // Both lock fields may be left out: the skin is then not locked beforehand and has minimum
        // level 0.
        skin.preLocked = s.Get<bool>("preLocked", false);
        skin.lockDetails.minLevel = s.Get<int>("minLevel", 0);
        catalogue->Add(std::move(skin));
    }
    return catalogue;
}
