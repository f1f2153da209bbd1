#pragma once
// Starts the ringfall executable as a child process, as a user or a tool would: an argument
// vector (no shell), a fresh data folder, its own environment changes, output caught in files.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace testing_support {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;  ///< Exit status; 128 + the signal when killed.
    std::string out, err;
};

using EnvChange = std::pair<std::string, std::optional<std::string>>;  ///< Unset when no value.

inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// Runs the executable with `args` (and a fresh data folder unless `args` names one or replays), its
/// output going to files unless `stdoutPath` is given; a run that does not end within two minutes
/// is killed, and so is one still running after `killAfterMs` when that is given (as a player's
/// killed game: SIGKILL).
inline Outcome RunGame(const std::vector<std::string>& args, const std::vector<EnvChange>& env = {},
                       const std::string& stdoutPath = "", int killAfterMs = 0) {
    const testing_support::TempDir dir("ringfall-run");
    const fs::path out = stdoutPath.empty() ? dir.path() / "out.txt" : fs::path(stdoutPath);
    const fs::path err = dir.path() / "err.txt";
    std::vector<std::string> argv = {RINGFALL_EXECUTABLE};
    // A fresh data folder unless the caller keeps one across runs.
    if (std::find(args.begin(), args.end(), "--data-dir") == args.end() &&
        std::find(args.begin(), args.end(), "--replay") == args.end())
        argv.insert(argv.end(), {"--data-dir", (dir.path() / "data").string()});
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t child = fork();
    if (child == 0) {
        for (const auto& [name, value] : env) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(127);
        std::vector<char*> raw;
        for (std::string& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        alarm(120);
        execv(raw[0], raw.data());
        _exit(127);
    }
    int status = 0;
    if (killAfterMs > 0) {
        for (int waited = 0; waited < killAfterMs && waitpid(child, &status, WNOHANG) == 0; waited += 10)
            usleep(10000);
        kill(child, SIGKILL);
    }
    waitpid(child, &status, 0);
    Outcome outcome;
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (stdoutPath.empty()) outcome.out = ReadAll(out);
    outcome.err = ReadAll(err);
    return outcome;
}

}  // namespace testing_support
