#pragma once
// Generic tree-structured settings assets: items that know their parent and children and report
// modifications up the tree, collections whose enumeration covers their whole subtree, and keyed
// collections with a lookup cache over that subtree.
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/settings_asset.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "objectessentials/generator.h"

namespace quillo::objectessentials::scriptable::utils {

/// An entry of a keyed collection.
template <class T, class TKey, class TValue>
concept IKeyAndValue = requires(const T& item) {
    { item.Key() } -> std::convertible_to<TKey>;
    { item.Value() } -> std::convertible_to<TValue>;
};

/// A tree item: `TItem` is the concrete item class (deriving from this), `TInterface` the type
/// `Modified` reports.
template <class TItem, class TInterface>
class ScriptableModifiableTreeItem : public engine::SettingsAsset {
  public:
    using ModifiedHandler = std::function<void(TInterface&)>;

    using engine::SettingsAsset::SettingsAsset;

    /// Adds a handler of `Modified`; it stays subscribed while the returned subscription lives.
    [[nodiscard]] engine::Subscription SubscribeModified(ModifiedHandler handler) {
        return modified_.Subscribe(std::move(handler));
    }

    /// The parent, or none for a root.
    TItem* Parent() const { return parent.get(); }
    /// Leaves the current parent (if any) and joins `value` (if any) as its last child.
    void SetParent(TItem* value) {
        if (TItem* old = parent.get()) {
            old->RemoveChild(Self());
            OnRemoveFromParent(*old);
        }
        parent = value;
        if (TItem* next = parent.get()) {
            next->AddChild(Self());
            OnAddedToParent(*next);
        }
    }
    const std::vector<engine::Ref<TItem>>& Children() const { return children; }

    /// Re-reads edited saved data: drops dead children, adopts newcomers and releases outgoers of
    /// `children` against `lastChildren`, then reports a modification.
    virtual void OnValidate() {
        const auto dead = [](const engine::Ref<TItem>& c) { return !c; };
        if (std::any_of(lastChildren.begin(), lastChildren.end(), dead)) {
            std::erase_if(children, dead);
            std::erase_if(lastChildren, dead);
        }
        const auto contains = [](const std::vector<engine::Ref<TItem>>& list, const engine::Ref<TItem>& c) {
            return std::find(list.begin(), list.end(), c) != list.end();
        };
        std::vector<engine::Ref<TItem>> newcomers, outgoers;
        for (const auto& c : children) {
            if (!contains(lastChildren, c)) newcomers.push_back(c);
        }
        for (const auto& c : lastChildren) {
            if (!contains(children, c)) outgoers.push_back(c);
        }
        std::erase_if(children, [&](const engine::Ref<TItem>& c) { return contains(newcomers, c); });
        for (const auto& c : newcomers) {
            if (c) c->SetParent(&Self());
        }
        for (const auto& c : outgoers)
            children.push_back(c);
        for (const auto& c : outgoers) {
            if (c && c->Parent() == &Self()) c->SetParent(nullptr);
        }
        if (!newcomers.empty() || !outgoers.empty()) lastChildren = children;
        OnModified();
    }

    // Saved data.
    std::vector<engine::Ref<TItem>> children;
    engine::Ref<TItem> parent;
    std::vector<engine::Ref<TItem>> lastChildren;

  protected:
    virtual void OnRemoveFromParent(TItem& /*parentItem*/) {}
    virtual void OnAddedToParent(TItem& /*parentItem*/) {}
    virtual void ChildOnModified(TInterface& /*item*/) { RaiseModified(); }
    virtual void OnChildrenModified() { RaiseModified(); }
    virtual void OnModified() { RaiseModified(); }

    TItem& Self() { return static_cast<TItem&>(*this); }

  private:
    void RaiseModified() {
        if (modified_.HasListeners()) modified_.Raise(static_cast<TInterface&>(Self()));
    }
    void AddChild(TItem& child) {
        childSubscriptions_[child.id()] =
            child.SubscribeModified([this](TInterface& item) { ChildOnModified(item); });
        children.emplace_back(&child);
        OnChildrenModified();
    }
    void RemoveChild(TItem& child) {
        childSubscriptions_.erase(child.id());
        const auto it = std::find(children.begin(), children.end(), engine::Ref<TItem>(&child));
        if (it != children.end()) children.erase(it);
        OnChildrenModified();
    }

    engine::Event<ScriptableModifiableTreeItem, TInterface&> modified_;
    std::unordered_map<std::uint64_t, engine::Subscription> childSubscriptions_;
};

/// A tree of item lists; its enumeration is its own items, then each child's, depth first.
template <class TItem>
class TreeCollection : public ScriptableModifiableTreeItem<TreeCollection<TItem>, TreeCollection<TItem>> {
  public:
    using Base = ScriptableModifiableTreeItem<TreeCollection<TItem>, TreeCollection<TItem>>;
    using Base::Base;

    /// This collection when it has no parent, else the parent's root.
    TreeCollection& Root() { return this->Parent() ? this->Parent()->Root() : *this; }

    void AddItem(TItem item) {
        items.push_back(std::move(item));
        this->OnModified();
    }
    /// Removes every own match; only when there is none, asks each child in turn.
    template <std::predicate<const TItem&> Pred>
    void RemoveItem(Pred predicate) {
        if (std::erase_if(items, predicate) > 0) {
            this->OnModified();
            return;
        }
        for (const auto& child : this->children) {
            if (child) child->RemoveItem(predicate);
        }
    }
    void RemoveItem(const TItem& item) {
        RemoveItem([&item](const TItem& x) { return x == item; });
    }
    template <std::predicate<const TItem&> Pred>
    bool HasItem(Pred predicate) const {
        if (std::any_of(items.begin(), items.end(), predicate)) return true;
        return std::any_of(this->children.begin(), this->children.end(),
                           [&](const auto& child) { return child && child->HasItem(predicate); });
    }
    bool HasItem(const TItem& item) const {
        return HasItem([&item](const TItem& x) { return x == item; });
    }
    /// Replaces every own match with `item`; only when there is none, asks each child in turn.
    template <std::predicate<const TItem&> Pred>
    void UpdateItem(Pred predicate, const TItem& item) {
        bool replaced = false;
        for (auto& own : items) {
            if (predicate(std::as_const(own))) {
                own = item;
                replaced = true;
            }
        }
        if (replaced) {
            this->OnModified();
            return;
        }
        for (const auto& child : this->children) {
            if (child) child->UpdateItem(predicate, item);
        }
    }

    /// The ascending indexes of the elements of `list` that match, produced lazily.
    template <std::predicate<const TItem&> Pred>
    static extensions::LazySequence<int> FindAllIndexes(std::vector<TItem> list, Pred predicate) {
        return extensions::LazySequence<int>(
            [list = std::move(list), predicate] { return Indexes(list, predicate); });
    }

    extensions::LazySequence<TItem> Enumerate() const {
        const engine::Ref<const TreeCollection> self(this);
        return extensions::LazySequence<TItem>([self] { return Walk(self); });
    }
    auto begin() const { return Enumerate().begin(); }
    auto end() const { return typename extensions::LazySequence<TItem>::Sentinel{}; }

    std::vector<TItem> items;

  private:
    static extensions::Generator<TItem> Walk(engine::Ref<const TreeCollection> collection) {
        if (!collection) co_return;
        for (const TItem& item : collection->items)
            co_yield item;
        for (const auto& child : collection->children) {
            if (!child) continue;
            const auto nested = child->Enumerate();
            for (const TItem& item : nested)
                co_yield item;
        }
    }
    template <class Pred>
    static extensions::Generator<int> Indexes(std::vector<TItem> list, Pred predicate) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (predicate(std::as_const(list[i]))) co_yield static_cast<int>(i);
        }
    }
};

/// A tree collection of key/value entries with a lookup cache over its subtree, refreshed by its
/// own modifications and by every change inside the subtree (a descendant's `Modified`, a child
/// joining or leaving), so an ancestor never answers with a stale value.
template <class TKey, class TValue, class TKeyAndValue>
requires IKeyAndValue<TKeyAndValue, TKey, TValue>
class KeyBasedTreeCollection : public TreeCollection<TKeyAndValue> {
  public:
    using TreeCollection<TKeyAndValue>::TreeCollection;
    using TreeCollection<TKeyAndValue>::UpdateItem;

    /// Appends an entry for `key`.
    void Add(const TKey& key, const TValue& value) {
        this->items.push_back(CreateKeyAndValue(key, value));
        this->OnModified();
    }
    /// Replaces the entry of `key`. A key held by a descendant is updated there (in every child
    /// that has it), and this collection's cache is refreshed so it answers with the new value.
    void UpdateItem(const TKey& key, const TValue& value) {
        EnsureCache();
        if (keyVsValues_.count(key) != 0) {
            for (auto& own : this->items) {
                if (own.Key() == key) {
                    own = CreateKeyAndValue(key, value);
                    this->OnModified();
                    return;
                }
            }
        }
        bool delegated = false;
        for (const auto& child : this->children) {
            if (auto* keyed = AsKeyed(child.get()); keyed && keyed->HasKey(key)) {
                keyed->UpdateItem(key, value);
                delegated = true;
            }
        }
        if (delegated) RefreshCache();
    }
    /// Whether `key` is in this subtree.
    bool HasKey(const TKey& key) {
        EnsureCache();
        if (keyVsValues_.count(key) != 0) return true;
        return std::any_of(this->children.begin(), this->children.end(), [&](const auto& child) {
            auto* keyed = AsKeyed(child.get());
            return keyed && keyed->HasKey(key);
        });
    }
    /// The value of `key`, or none.
    TValue operator[](const TKey& key) {
        EnsureCache();
        if (const auto it = keyVsValues_.find(key); it != keyVsValues_.end()) return it->second;
        for (const auto& child : this->children) {
            if (auto* keyed = AsKeyed(child.get()); keyed && keyed->HasKey(key)) return (*keyed)[key];
        }
        return TValue{};
    }

  protected:
    virtual TKeyAndValue CreateKeyAndValue(const TKey& key, const TValue& value) = 0;
    virtual TValue GetValueOfItem(const TKeyAndValue& item) { return item.Value(); }

    void OnModified() override {
        RefreshCache();
        TreeCollection<TKeyAndValue>::OnModified();
    }
    void ChildOnModified(TreeCollection<TKeyAndValue>& item) override {
        RefreshCache();
        TreeCollection<TKeyAndValue>::ChildOnModified(item);
    }
    void OnChildrenModified() override {
        RefreshCache();
        TreeCollection<TKeyAndValue>::OnChildrenModified();
    }

  private:
    static KeyBasedTreeCollection* AsKeyed(TreeCollection<TKeyAndValue>* collection) {
        return dynamic_cast<KeyBasedTreeCollection*>(collection);
    }
    void EnsureCache() {
        if (keyVsValues_.empty()) RefreshCache();
    }
    void RefreshCache() {
        keyVsValues_.clear();
        for (const TKeyAndValue& item : *this) {
            if (!keyVsValues_.emplace(item.Key(), GetValueOfItem(item)).second) {
                throw std::invalid_argument("An item with the same key has already been added (in " +
                                            this->name() + ")");
            }
        }
    }

    std::map<TKey, TValue> keyVsValues_;
};

class KeyBaseCollectionExtensions {
  public:
    /// `collection[key]` when the collection has `key`, else `def`.
    template <class Collection, class TKey, class TValue>
    static TValue Get(Collection& collection, const TKey& key, TValue def) {
        return collection.HasKey(key) ? collection[key] : def;
    }
};

}  // namespace quillo::objectessentials::scriptable::utils
