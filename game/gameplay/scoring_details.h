#pragma once
#include <optional>

/// What a scoring event was.
struct ScoringDetails {
    enum class Type { Taken = 0, Break = 1 };
    Type ScoreType = Type::Break;
    int Combo = 0;
    std::optional<bool> IsEnemyHit;
};
