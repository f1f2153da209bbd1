#pragma once
// Values: settings assets holding one typed datum, persisted in the key-value store under the
// asset's id and observed through two binders and an event. `Value<>` is the untyped base shared
// by every `Value<T>`; `IValue<>` and `IValue<T>` are their interfaces.
#include <any>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/errors.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "objectessentials/object_item.h"
#include "objectessentials/object_scriptable.h"
#include "objectessentials/pref_manager.h"

namespace quillo::objectessentials {

template <class T = void>
class IValue;

template <>
class IValue<void> : public virtual IObjectItem, public virtual IBaseBinderProvider {
  public:
    using ChangedHandler = std::function<void(IValue<>&)>;

    /// Adds a handler of `Changed`; it stays subscribed while the returned subscription lives.
    [[nodiscard]] virtual engine::Subscription SubscribeChanged(ChangedHandler handler) = 0;
    /// The current datum as a type-erased object.
    virtual std::any GetValue() = 0;
    /// Sets the datum from a type-erased object; InvalidCastError for another type.
    virtual void SetValue(const std::any& value) = 0;
    /// Text form of the current datum ("true", "3", "1.5", "(1, 2)").
    virtual std::string ValueText() = 0;
};

template <class T>
class IValue : public virtual IValue<>, public virtual IBinderProvider<T> {
  public:
    using value_type = T;
    /// The current datum.
    virtual T Get() = 0;
    /// Stores `value` and notifies every observer.
    virtual void Set(T value) = 0;
};

/// A typed value interface or a class implementing one (`IValue<T>` for its `value_type`).
template <class V>
concept TypedValue = requires {
    typename V::value_type;
}
&&std::derived_from<V, IValue<typename V::value_type>>;

/// Text form of a datum as labels and logs show it.
std::string DatumText(bool value);
std::string DatumText(int value);
std::string DatumText(std::int64_t value);
std::string DatumText(float value);
std::string DatumText(double value);
std::string DatumText(const std::string& value);
std::string DatumText(const engine::Vec2& value);
std::string DatumText(const engine::IVec2& value);
std::string DatumText(const engine::Vec3& value);
std::string DatumText(const engine::IVec3& value);

namespace scriptable {

template <class T = void>
class Value;

template <>
class Value<void> : public ObjectScriptable, public virtual IValue<> {
  public:
    /// A value with a fresh random id (replaced by the id saved with the asset).
    Value();
    ~Value() override;

    [[nodiscard]] engine::Subscription SubscribeChanged(ChangedHandler handler) override {
        return changed_.Subscribe(std::move(handler));
    }
    ::quillo::objectessentials::Binder<std::any>& BaseBinder() override { return baseBinder_; }

    /// Raises `BaseBinder`, `Changed` and the typed binder, in that order.
    virtual void OnChangedEvent() = 0;
    /// Tool entry: runs ClearValue().
    virtual void ClearValueContext() { ClearValue(); }
    /// Forgets the stored datum and returns to the initial one (temporary values refuse).
    virtual void ClearValue() = 0;
    /// Logs the text form of the current datum.
    void PrintValue();

    /// The key under which the datum is persisted.
    const std::string& id() const { return id_; }
    void SetId(std::string id) { id_ = std::move(id); }
    /// A temporary value never reads or writes the store.
    bool isTemp() const { return isTemp_; }
    void SetTemp(bool temp) { isTemp_ = temp; }

    /// A new random UUID in its 36-character lowercase hyphenated form.
    static std::string NewId();

  protected:
    /// Raises `Changed` with `value` (the typed values raise through it).
    void RaiseChanged(IValue<>& value) { changed_.Raise(value); }

    std::string id_;
    bool isTemp_ = false;
    ::quillo::objectessentials::Binder<std::any> baseBinder_;

  private:
    engine::Event<Value, IValue<>&> changed_;
};

template <class T>
class Value : public Value<>, public virtual IValue<T> {
  public:
    Value() = default;

    /// The datum: the store's (or the initial one) at the first read after a reset, then the
    /// one in memory.
    T CurrentValue() {
        if (isTemp_ || cached_) return value_;
        cached_ = true;
        value_ = PrefManager::Get<T>(id_, initialValue_);
        return value_;
    }
    operator T() { return CurrentValue(); }

    T Get() override { return CurrentValue(); }
    /// Stores `value` (unless temporary) and notifies, also when the datum is unchanged.
    void Set(T value) override {
        value_ = value;
        if (!isTemp_) PrefManager::Set<T>(id_, value_);
        OnChangedEvent();
    }
    std::any GetValue() override { return std::any(Get()); }
    void SetValue(const std::any& value) override {
        const T* typed = std::any_cast<T>(&value);
        if (!typed) throw engine::InvalidCastError();
        Set(*typed);
    }
    std::string ValueText() override { return DatumText(Get()); }
    ::quillo::objectessentials::Binder<T>& Binder() override { return binder_; }

    void OnChangedEvent() override {
        baseBinder_.Raised(GetValue());
        RaiseChanged(*this);
        binder_.Raised(CurrentValue());
    }

    void ClearValue() override {
        if (isTemp_) {
            engine::Log::Info("The Value is Temp", this);
            return;
        }
        value_ = initialValue_;
        PrefManager::Delete(id_);
        engine::Log::Info(name() + " Cleared!", this);
    }

    void ResetOnBuild() override {
        value_ = initialValue_;
        cached_ = false;
    }

    /// Run when the asset is loaded (enabled): the next read goes to the store again.
    void OnAssetEnabled() { ResetCache(); }
    /// Run when the asset is unloaded (disabled); the same reset as on enabling.
    void OnAssetDisabled() { ResetCache(); }

    /// Whether the datum has been read from the store since the last reset.
    bool Cached() const { return cached_; }
    const T& initialValue() const { return initialValue_; }
    void SetInitialValue(T value) { initialValue_ = std::move(value); }

  private:
    void ResetCache() {
        if (isTemp_) return;
        cached_ = false;
        value_ = initialValue_;
    }

    T initialValue_{};
    T value_{};
    ::quillo::objectessentials::Binder<T> binder_;
    bool cached_ = false;
};

}  // namespace scriptable
}  // namespace quillo::objectessentials
