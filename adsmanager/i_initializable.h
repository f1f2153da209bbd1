#pragma once
namespace quillo::ads {

/// Objects that are initialized once.
class IInitializable {
  public:
    virtual ~IInitializable() = default;
    virtual bool Initialized() const = 0;
    virtual void Init() = 0;
};

}  // namespace quillo::ads
