#pragma once
// Components that exist once for the whole run and survive scene loads.
//   Singleton<T>      registers the first instance created and destroys later duplicates (the
//                     engine's SingleInstance<T> under the game's name and hook).
//   AutoSingleton<T>  does the same and creates itself on first access when none exists.
// `T` is the deriving component type itself.
#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/core/lifetime.h"
#include "engine/core/ref.h"
#include "engine/core/single_instance.h"

/// Objects that are initialized once.
class IInitializable {
  public:
    virtual ~IInitializable() = default;
    virtual bool Initialized() const = 0;
    virtual void Init() = 0;
};

template <class T>
class Singleton : public engine::SingleInstance<T> {
  protected:
    /// Runs once, right after this instance has been registered.
    virtual void OnInit() {}

  private:
    void OnRegistered() final { OnInit(); }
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
        if (engine::single_instance_detail::Claim(instance_, *this)) Init();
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
