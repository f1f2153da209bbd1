/*
 * Gives each engine object its id and a shared life token, and draws its memory from ObjectPool.
 * The constructor points the token at the object and the destructor clears it, so handles that
 * still hold the token can tell that the object is gone.
 */
#include "engine/core/object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/errors.h"
#include "engine/core/object_pool.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> g_nextId{1};
}

Object::Object(std::string name)
    : name_(std::move(name)),
      id_(g_nextId.fetch_add(1)),
      life_(std::allocate_shared<ObjectLife>(PoolAllocator<ObjectLife>{})) {
    life_->object = this;
}

void* Object::operator new(std::size_t size) {
    return ObjectPool::Allocate(size);
}

// The virtual destructor makes `size` that of the dynamic type, matching the size given to
// operator new.
void Object::operator delete(void* block, std::size_t size) noexcept {
    ObjectPool::Free(block, size);
}

Object::~Object() {
    // Runs after the derived destructors, so the token still points here while they execute.
    life_->object = nullptr;
}

std::string Object::TypeName() const {
    return ReadableTypeName(typeid(*this));
}

std::string ReadableTypeName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string full = status == 0 && demangled ? demangled : mangled;
    // __cxa_demangle allocates with malloc; on failure this frees null, which does nothing.
    std::free(demangled);
    const auto pos = full.rfind("::");
    // "engine::Player" becomes "Player".
    return pos == std::string::npos ? full : full.substr(pos + 2);
}

std::string Object::ToString() const {
    return name_ + " (" + TypeName() + ")";
}

void ThrowMissingReference(const std::type_info& type, bool everSet) {
    const std::string name = ReadableTypeName(type);
    if (everSet) {
        throw MissingReferenceError("The object of type '" + name +
                                    "' has been destroyed but you are still trying to access it.");
    }
    throw MissingReferenceError("A reference to an object of type '" + name +
                                "' was used, but it has never been given one.");
}

}  // namespace engine
