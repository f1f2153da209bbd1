/*
 * Forwards game code's requests to the running Engine and works out the player's data folder. The
 * Application functions keep no state and go through Engine::Get, while ResolveDataDir uses only
 * its argument and the process environment, so it needs no engine.
 */
#include "engine/core/application.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/engine.h"

namespace engine {

void Application::SetTargetFrameRate(int fps) {
    Engine::Get().timeState().targetFrameRate = fps;
}
int Application::targetFrameRate() {
    return Engine::Get().timeState().targetFrameRate;
}
bool Application::isHeadless() {
    return Engine::Get().config().headless;
}
void Application::Quit() {
    Engine::Get().RequestQuit();
}
std::filesystem::path Application::persistentDataPath() {
    return ResolveDataDir(Engine::Get().config().dataDir);
}
bool Application::isPaused() {
    return Engine::Get().pause().paused();
}

std::filesystem::path ResolveDataDir(const std::filesystem::path& override) {
    if (!override.empty()) return override;
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "ringfall";
    }
    const char* home = std::getenv("HOME");
    // Without HOME, the home folder comes from the password database. The entry belongs to the C
    // library and is not freed; its text is copied into the path below.
    if (!home || !*home) {
        if (const passwd* entry = getpwuid(getuid())) home = entry->pw_dir;
    }
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "ringfall";
    return std::filesystem::current_path() / "ringfall-data";
}

}  // namespace engine
