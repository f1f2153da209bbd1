#pragma once
// Binders: ordered lists of callbacks, each registered under an owner object or under a text id,
// called in binding order when the binder is raised. An owner or id may hold one binding at a
// time; an owner drops all of its bindings at once by unbinding itself.
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "objectessentials/linq_extensions.h"

namespace quillo::objectessentials {

class BinderBase {
  public:
    /// One binding, copied by value. An owner-bound entry has no id; an id-bound one no owner.
    struct BindSettings {
        /// The owner's object id (0 = none). Owners are told apart by identity; the id is never
        /// reused, so an owner that died without unbinding cannot be mistaken for a new one.
        std::uint64_t binding = 0;
        /// The callback (a std::function of the derived binder's signature), empty for none.
        std::any raised;
        std::optional<std::string> id;
    };

    BinderBase() = default;
    BinderBase(const BinderBase&) = delete;
    BinderBase& operator=(const BinderBase&) = delete;
    virtual ~BinderBase() = default;

    /// Removes every entry owned by `binding` (none matches the owner-less entries).
    void UnBind(const engine::Object* binding);
    /// Removes every entry with `id`.
    void UnBind(const std::optional<std::string>& id);
    /// Whether `binding` owns an entry.
    bool HasBinding(const engine::Object* binding) const;
    /// Whether an entry has `id`.
    bool HasBinding(const std::optional<std::string>& id) const;
    /// Removes every entry.
    void Clear();
    /// Removes the entries that have neither an owner nor a non-empty id.
    void ClearEmpty();
    /// Number of entries.
    int Count() const { return static_cast<int>(binds_.size()); }

  protected:
    /// Appends an owner-bound entry; InvalidOperationError when `binding` already owns one.
    void BindOwned(std::any raised, const engine::Object* binding);
    /// Appends an id-bound entry; InvalidOperationError when `id` is taken.
    void BindWithId(std::any raised, std::optional<std::string> id);

    /// Walks the entries in binding order with a copy of each. A change to the entries made by a
    /// callback fails the walk with InvalidOperationError once that callback has returned, as a
    /// list does that is changed while it is enumerated.
    class CheckedEntries {
      public:
        class Sentinel {};
        class Iterator {
          public:
            using value_type = BindSettings;
            using difference_type = std::ptrdiff_t;
            Iterator() = default;
            explicit Iterator(const BinderBase* owner) : owner_(owner), version_(owner->version_) {}
            BindSettings operator*() const { return owner_->binds_[index_]; }
            Iterator& operator++();
            void operator++(int) { ++*this; }
            friend bool operator==(const Iterator& it, Sentinel) { return it.AtEnd(); }

          private:
            bool AtEnd() const { return index_ >= owner_->binds_.size(); }
            const BinderBase* owner_ = nullptr;
            std::uint64_t version_ = 0;
            std::size_t index_ = 0;
        };
        explicit CheckedEntries(const BinderBase* owner) : owner_(owner) {}
        Iterator begin() const { return Iterator(owner_); }
        Sentinel end() const { return {}; }

      private:
        const BinderBase* owner_;
    };
    CheckedEntries Entries() const { return CheckedEntries(this); }

    /// Calls `call(raised)` for each entry with a callback, in binding order.
    template <class Handler>
    void RaiseEach(const std::function<void(const Handler&)>& call) const {
        extensions::LinqExtensions::ForEach(Entries(), [&call](const BindSettings& entry) {
            if (!entry.raised.has_value()) return;
            if (const auto* handler = std::any_cast<Handler>(&entry.raised); handler && *handler)
                call(*handler);
        });
    }

  private:
    std::vector<BindSettings> binds_;
    std::uint64_t version_ = 0;  ///< Bumped by every change of `binds_`.
};

/// A binder whose callbacks take `Args...` (one, two or three values).
template <class... Args>
class Binder : public BinderBase {
  public:
    using Handler = std::function<void(Args...)>;

    /// Binds `raised` under the owner `binding`; InvalidOperationError when it already owns one.
    void Bind(Handler raised, const engine::Object* binding) { BindOwned(Wrap(std::move(raised)), binding); }
    /// Binds `raised` under `id` (a text literal is an id); InvalidOperationError when it is taken.
    void Bind(Handler raised, std::optional<std::string> id) {
        BindWithId(Wrap(std::move(raised)), std::move(id));
    }

    /// Calls every bound callback in binding order with the values.
    void Raised(Args... values) const {
        RaiseEach<Handler>([&](const Handler& handler) { handler(values...); });
    }

  private:
    static std::any Wrap(Handler raised) { return raised ? std::any(std::move(raised)) : std::any(); }
};

}  // namespace quillo::objectessentials
