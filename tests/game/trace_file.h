#pragma once
// The game's trace (--trace, JSON Lines) read back by the tests.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

/// Every event of the trace file `file`, in the order written; empty when there is no file.
inline std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<nlohmann::json> events;
    for (std::string line; std::getline(in, line);)
        events.push_back(nlohmann::json::parse(line));
    return events;
}
