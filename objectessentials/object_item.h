#pragma once
// The interfaces every item of the package shares: the item marker and the two binder providers.
#include <any>

#include "objectessentials/binder.h"

namespace quillo::objectessentials {

/// Marks the package's items: events, commands, queries and values.
class IObjectItem {
  public:
    virtual ~IObjectItem() = default;
};

/// An item with a binder raised with its payload as a type-erased object.
class IBaseBinderProvider {
  public:
    virtual ~IBaseBinderProvider() = default;
    /// The binder raised with the payload as a type-erased object.
    virtual Binder<std::any>& BaseBinder() = 0;
};

/// An item with a binder raised with a typed payload.
template <class T>
class IBinderProvider {
  public:
    virtual ~IBinderProvider() = default;
    /// The binder raised with the typed payload.
    virtual ::quillo::objectessentials::Binder<T>& Binder() = 0;
};

}  // namespace quillo::objectessentials
