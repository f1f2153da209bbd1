#pragma once
// Whether a type overrides one of its base's virtual hooks, known at compile time, so the engine
// calls a hook only on the components and services whose types override it.
#include <type_traits>

/// Defines `engine::detail::Overrides<Hook><T>`: true unless &T::Hook is plainly `Base`'s own, of
/// type `Signature Base::*` (an override that cannot be named from here, being private, counts as
/// overridden, which only costs a call to it). Use inside namespace engine::detail.
#define RINGFALL_DEFINE_OVERRIDES(Base, Hook, Signature)                                      \
    template <class T>                                                                        \
    constexpr bool Overrides##Hook = !requires {                                              \
        requires std::is_same_v<decltype(&T::Hook), std::type_identity_t<Signature> Base::*>; \
    };
