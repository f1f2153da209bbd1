#pragma once
// The keys the game and the tools read.
namespace engine {

enum class Key {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Space,
    Escape,
    Return,
    Left,
    Right,
    Up,
    Down,
    F11,
    F12,
    Count  ///< Number of keys; not a key.
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

}  // namespace engine
