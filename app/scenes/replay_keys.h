#pragma once
// The stored keys whose starting values a replay must carry: every key the game and its packages
// read from the key-value store (progress, the selected skin, the consent answer, the advert
// countdown, the rating state, the interface's switches, and the persisted named values such as
// the music and sound switches).
#include <string>
#include <vector>

/// The keys, the named values' ones included (their ids, read from "ValueGroups/Values").
std::vector<std::string> GameStoredKeys();
