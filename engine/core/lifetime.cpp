/*
 * Forwards game code's destroy requests to the engine's world, and marks objects that are to be
 * kept across scene loads.
 */
#include "engine/core/lifetime.h"

#include "engine/core/engine.h"
#include "engine/core/world.h"

namespace engine {

void Destroy(Object* object, float delay) {
    Engine::Get().world().Destroy(object, delay);
}
void DestroyImmediate(Object* object) {
    Engine::Get().world().DestroyImmediate(object);
}
void DontDestroyOnLoad(GameObject& object) {
    object.SetKeepOnLoad(true);
}

}  // namespace engine
