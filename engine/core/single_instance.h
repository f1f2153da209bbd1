#pragma once
// Components that exist once for the whole run and survive scene loads: the first instance
// created registers itself, later duplicates destroy their whole object. The game and each
// package give this their own name and hook (the game's Singleton<T>::OnInit, the packages'
// Singleton<T>::OnAwake), so the behaviour is written once.
#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/core/lifetime.h"
#include "engine/core/ref.h"

namespace engine {

namespace single_instance_detail {
/// Registers `self` in `slot` when the slot is empty (true), destroys `self`'s whole object when
/// another instance is registered, and does nothing when `self` is the registered one. A
/// component that is not a T throws InvalidCastError.
template <class T>
bool Claim(Ref<T>& slot, Component& self) {
    T* typed = dynamic_cast<T*>(&self);
    if (!typed) throw InvalidCastError();
    T* registered = slot.get();
    if (!registered) {
        slot = Ref<T>(typed);
        return true;
    }
    if (registered != typed) Destroy(self.gameObject());
    return false;
}
}  // namespace single_instance_detail

/// `T` is the deriving component type itself.
template <class T>
class SingleInstance : public Component {
  public:
    /// The registered instance, or nullptr (an instance whose object was destroyed counts as none).
    static T* Instance() { return instance_.get(); }

  protected:
    /// Registers this component, or destroys its whole object when another one is registered.
    void Awake() override {
        if (!single_instance_detail::Claim(instance_, *this)) return;
        DontDestroyOnLoad(gameObject());
        OnRegistered();
    }
    /// Runs once, right after this instance has been registered and kept across scene loads.
    virtual void OnRegistered() {}

  private:
    static inline Ref<T> instance_;
};

}  // namespace engine
