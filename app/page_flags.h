#pragma once
// The flags a page takes in its address's query (?seed=5&autoplay&levels=3&ads=fill=0&trace=console):
// those of the command line that make sense in a browser, checked as the command line checks
// them. A flag that is wrong is reported and left out, so the game starts with its default.
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

struct PageFlags {
    AppOptions options;
    bool traceToConsole = false;      ///< trace=console: each trace line goes to the console.
    std::vector<std::string> errors;  ///< One sentence per flag left out, naming it.
};

/// Reads `query` (with or without its leading '?'; percent-encoding and '+' decoded).
PageFlags ParsePageQuery(std::string_view query);
