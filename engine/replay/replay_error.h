#pragma once
// Why a replay cannot be recorded or played: a file that cannot be written or read, one that is
// damaged, cut off, or made by another build. The message says what, and where.
#include <stdexcept>
#include <string>

namespace engine::replay {

class ReplayError : public std::runtime_error {
  public:
    explicit ReplayError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine::replay
