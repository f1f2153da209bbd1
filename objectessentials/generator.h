#pragma once
// A single-pass lazy sequence on C++20 coroutines: the body runs only as far as the walk asks, one
// `co_yield` per element. An exception thrown by the body reaches whoever advanced the walk.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

namespace quillo::objectessentials::extensions {

template <class T>
class Generator {
  public:
    struct promise_type {
        // A copy, so a yielded temporary never dangles while the walk holds the element.
        std::optional<T> current;
        std::exception_ptr exception;

        Generator get_return_object() { return Generator(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(const T& value) {
            current.emplace(value);
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Generator() = default;
    explicit Generator(Handle handle) : handle_(handle) {}
    Generator(Generator&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Generator& operator=(Generator&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;
    ~Generator() {
        if (handle_) handle_.destroy();
    }

    /// Runs the body to its next element; false once it has ended. Rethrows the body's exception.
    bool Next() {
        if (!handle_ || handle_.done()) return false;
        handle_.promise().current.reset();
        handle_.resume();
        if (handle_.promise().exception)
            std::rethrow_exception(std::exchange(handle_.promise().exception, {}));
        return !handle_.done();
    }
    /// The element produced by the last successful Next().
    const T& Current() const { return *handle_.promise().current; }

  private:
    Handle handle_;
};

/// A lazy sequence that can be walked any number of times: each walk starts a fresh generator
/// from the factory, so nothing runs before the first element is asked for.
template <class T>
class LazySequence {
  public:
    using Factory = std::function<Generator<T>()>;

    class Sentinel {};

    class Iterator {
      public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(std::shared_ptr<Generator<T>> generator) : generator_(std::move(generator)) {
            Advance();
        }

        const T& operator*() const { return generator_->Current(); }
        const T* operator->() const { return &generator_->Current(); }
        Iterator& operator++() {
            Advance();
            return *this;
        }
        void operator++(int) { Advance(); }
        friend bool operator==(const Iterator& it, Sentinel) { return it.done_; }

      private:
        void Advance() { done_ = !generator_ || !generator_->Next(); }
        std::shared_ptr<Generator<T>> generator_;
        bool done_ = true;
    };

    explicit LazySequence(Factory factory) : factory_(std::move(factory)) {}

    /// Starts a new walk (the first element is produced here).
    Iterator begin() const { return Iterator(std::make_shared<Generator<T>>(factory_())); }
    Sentinel end() const { return {}; }

  private:
    Factory factory_;
};

}  // namespace quillo::objectessentials::extensions
