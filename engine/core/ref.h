#pragma once
// A non-owning handle to an engine object that reads as none once the object is destroyed.
// Hold a Ref<T> (never a raw pointer) across frames. Test it (`if (ref)`, `get()`) where the
// object may be gone; reaching through a handle that reads as none (`*ref`, `ref->...`) throws
// MissingReferenceError naming T, which the engine logs at the boundary of the running callback.
#include <memory>

#include "engine/core/object.h"

namespace engine {

/// Copyable and cheap: one shared life token and one pointer. Compares equal by the object it
/// reaches now (two handles of destroyed objects compare equal).
template <class T>
class Ref {
  public:
    /// A handle that reads as none and was never given an object.
    Ref() = default;
    /// Same as Ref().
    Ref(std::nullptr_t) {}
    /// A handle to `object` (none when null).
    Ref(T* object)
        : life_(object ? static_cast<const Object*>(object)->life() : std::shared_ptr<ObjectLife>()),
          ptr_(object) {}
    /// A handle to `object`.
    Ref(T& object) : Ref(&object) {}
    /// A handle to the same object seen as a base type.
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    /// The object, or nullptr once it has been destroyed.
    T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
    /// The object; throws MissingReferenceError when the handle reads as none.
    T* operator->() const { return &Checked(); }
    /// The object; throws MissingReferenceError when the handle reads as none.
    T& operator*() const { return Checked(); }
    /// Whether the object still exists.
    explicit operator bool() const { return get() != nullptr; }

    /// Lets go of the object: the handle reads as none, as one never given an object.
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }
    /// Whether both reach the same object now.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    /// Whether the handle reaches `b` now.
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    /// Whether the handle reads as none.
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    T& Checked() const {
        T* object = get();
        if (!object) ThrowMissingReference(typeid(T), life_ != nullptr);
        return *object;
    }

    std::shared_ptr<ObjectLife> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
