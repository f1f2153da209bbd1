#pragma once
// Components that exist once for the whole run and survive scene loads.
//   Singleton<T>      registers the first instance created and destroys later duplicates.
//   AutoSingleton<T>  does the same and creates itself on first access when none exists.
// `T` is the deriving component type itself.
#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/core/lifetime.h"
#include "engine/core/ref.h"

/// Objects that are initialized once.
class IInitializable {
  public:
    virtual ~IInitializable() = default;
    virtual bool Initialized() const = 0;
    virtual void Init() = 0;
};

namespace singleton_detail {
/// Registers `self` in `slot` when the slot is empty (true), destroys `self`'s whole object when
/// another instance is registered, and does nothing when `self` is the registered one.
template <class T>
bool Claim(engine::Ref<T>& slot, engine::Component& self) {
    T* typed = dynamic_cast<T*>(&self);
    if (!typed) throw engine::InvalidCastError();
    T* registered = slot.get();
    if (!registered) {
        slot = engine::Ref<T>(typed);
        return true;
    }
    if (registered != typed) engine::Destroy(self.gameObject());
    return false;
}
}  // namespace singleton_detail

template <class T>
class Singleton : public engine::Component {
  public:
    /// The registered instance, or nullptr (an instance whose object was destroyed counts as none).
    static T* Instance() { return instance_.get(); }

  protected:
    /// Registers this component, or destroys its whole object when another one is registered.
    void Awake() override {
        if (!singleton_detail::Claim(instance_, *this)) return;
        engine::DontDestroyOnLoad(gameObject());
        OnInit();
    }
    /// Runs once, right after this instance has been registered.
    virtual void OnInit() {}

  private:
    static inline engine::Ref<T> instance_;
};

template <class T>
class AutoSingleton : public engine::Component {
  public:
    /// The registered instance, created on an object named "T" when there is none.
    static T* Instance() {
        if (!instance_) {
            engine::GameObject& go = engine::GameObject::Create("T");
            T& created = go.AddComponent<T>();
            instance_ = engine::Ref<T>(&created);
            created.Init();
        }
        return instance_.get();
    }
    bool Initialized() const { return initialized_; }

  protected:
    void Awake() override {
        if (singleton_detail::Claim(instance_, *this)) Init();
    }
    /// One-time initialization: survives scene loads, then OnInit.
    void Init() {
        if (initialized_) return;
        engine::DontDestroyOnLoad(gameObject());
        OnInit();
        initialized_ = true;
    }
    virtual void OnInit() {}

  private:
    static inline engine::Ref<T> instance_;
    bool initialized_ = false;
};
