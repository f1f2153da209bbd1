#pragma once
// Base of every engine object (game objects, components, assets): a name, an id, and the life
// token that Ref<T> handles read to know whether the object still exists.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>

namespace engine {

class Object;

/// Shared between an object and every handle to it; cleared when the object is destroyed.
struct ObjectLife {
    /// The object while it exists, null once destroyed.
    Object* object = nullptr;
};

/// Not copyable; identity is the address and the id.
class Object {
  public:
    /// A fresh id; `name` may be empty.
    explicit Object(std::string name = {});
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// Game objects and components are made and destroyed by the thousand (a level's tiles, a
    /// "+N" tile per point): they live in the engine's ObjectPool rather than straight on the heap.
    static void* operator new(std::size_t size);
    /// Hands a block back to the pool.
    static void operator delete(void* block, std::size_t size) noexcept;
    /// Over-aligned types keep the heap's aligned forms.
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    /// The heap's aligned form, for over-aligned types.
    static void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept {
        ::operator delete(block, size, align);
    }

    /// The name given at creation or by SetName (not unique).
    const std::string& name() const { return name_; }
    /// Renames the object (logs and look-ups by name see the new one).
    void SetName(std::string name) { name_ = std::move(name); }
    /// Unique for the whole process, increasing in creation order.
    std::uint64_t id() const { return id_; }
    /// Text form used in logs: the name followed by the type, as "Ball (Player)".
    std::string ToString() const;
    /// Readable type name of the dynamic type (no namespace).
    std::string TypeName() const;

    /// The life token handles share (Ref<T> keeps a copy).
    const std::shared_ptr<ObjectLife>& life() const { return life_; }

  private:
    std::string name_;
    std::uint64_t id_;
    std::shared_ptr<ObjectLife> life_;
};

/// Readable name of `type` without its namespace ("Player", "Transform").
std::string ReadableTypeName(const std::type_info& type);

/// Throws MissingReferenceError for a handle of `type` that reads as none: `everSet` tells a
/// destroyed object from a handle that never had one.
[[noreturn]] void ThrowMissingReference(const std::type_info& type, bool everSet);

}  // namespace engine
