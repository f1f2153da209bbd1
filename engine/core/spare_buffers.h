#pragma once
// Vectors lent out and given back, so that walks which may nest (builds, destroys, trigger
// deliveries) each get a buffer of their own that keeps its capacity from one use to the next.
#include <utility>
#include <vector>

namespace engine {

template <class T>
class SpareBuffers {
  public:
    /// An empty vector, with the capacity of one given back earlier when there is one.
    std::vector<T> Take() {
        if (spare_.empty()) return {};
        std::vector<T> buffer = std::move(spare_.back());
        spare_.pop_back();
        return buffer;
    }
    /// Keeps `buffer`'s storage for the next Take.
    void GiveBack(std::vector<T>&& buffer) {
        buffer.clear();
        spare_.push_back(std::move(buffer));
    }

  private:
    std::vector<std::vector<T>> spare_;
};

}  // namespace engine
