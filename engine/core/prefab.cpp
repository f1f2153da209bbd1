/*
 * Runs a prefab's builder to make either its cached hidden template or a fresh copy, which is then
 * placed and parented.
 */
#include "engine/core/prefab.h"

#include "engine/core/engine.h"
#include "engine/core/world.h"

namespace engine::detail {

GameObject& BuildPrefabTemplate(PrefabData& data) {
    if (GameObject* root = data.templateRoot.get()) return *root;
    World& world = Engine::Get().world();
    World::BuildScope scope(world);
    GameObject& root = world.CreateHiddenObject(data.name);
    // Stored before the builder runs, so a builder that asks for its own template gets this root
    // instead of recursing.
    data.templateRoot = Ref<GameObject>(&root);
    if (data.build) data.build(root);
    return root;
}

GameObject& InstantiatePrefab(const PrefabData& data, Transform* parent, const Vec3* position,
                              const Quat* rotation) {
    World& world = Engine::Get().world();
    World::BuildScope scope(world);
    GameObject& root = world.CreateGameObject(data.name, nullptr);
    if (data.build) data.build(root);
    if (position) {
        // `rotation` is read whenever `position` is set, so callers pass both or neither.
        root.transform().SetPositionAndRotation(*position, *rotation);
        if (parent) root.transform().SetParent(parent, true);
    } else if (parent) {
        root.transform().SetParent(parent, false);
    }
    return root;
}

}  // namespace engine::detail
