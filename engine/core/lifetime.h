#pragma once
// Destroying objects from game code.
namespace engine {

class Object;
class GameObject;

/// Destroys a game object (with its children) or a component at the end of this frame, or once
/// `delay` seconds of game time have passed. The object stays usable until then.
void Destroy(Object* object, float delay = 0.f);
/// Same as Destroy(&object, delay).
inline void Destroy(Object& object, float delay = 0.f) {
    Destroy(&object, delay);
}
/// Destroys now. Do not use the object afterwards.
void DestroyImmediate(Object* object);
/// Same as DestroyImmediate(&object).
inline void DestroyImmediate(Object& object) {
    DestroyImmediate(&object);
}
/// Keeps the object's root across scene loads.
void DontDestroyOnLoad(GameObject& object);

}  // namespace engine
