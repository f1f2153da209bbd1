// Two functions the browser's C library declares but does not have. Nothing calls them there: the
// page opens addresses in a tab instead of starting a program (the platform's opener), and an
// engine without threads names none. They fail as a desktop would when it cannot do the same.
#include <pthread.h>
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}

extern "C" int pthread_setname_np(pthread_t, const char*) {
    return ENOSYS;
}
