#include "bench/allocation_counter.h"

#include <link.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

// glibc's allocator under its own names: the replacements below count, then hand over to it.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<std::uint64_t> g_driverAllocations{0};

/// Executable segments of the driver's libraries, filled before their count is published.
struct CodeRange {
    std::uintptr_t first, end;
};
constexpr int kMaxRanges = 64;
CodeRange g_driverCode[kMaxRanges];
std::atomic<int> g_driverRanges{0};

bool FromDriver(const void* caller) {
    const auto at = reinterpret_cast<std::uintptr_t>(caller);
    const int n = g_driverRanges.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i) {
        if (at >= g_driverCode[i].first && at < g_driverCode[i].end) return true;
    }
    return false;
}

void Count(const void* caller) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (FromDriver(caller)) g_driverAllocations.fetch_add(1, std::memory_order_relaxed);
}

int NoteLibrary(dl_phdr_info* info, std::size_t, void* data) {
    static constexpr const char* kDriverNames[] = {
        "/dri/",  "libgallium", "libLLVM", "libGLX", "libEGL",   "libGL.", "libglapi",
        "libX11", "libxcb",     "libXext", "libdrm", "libepoxy", "libgbm", "libxshmfence"};
    const char* name = info->dlpi_name ? info->dlpi_name : "";
    bool driver = false;
    for (const char* part : kDriverNames)
        driver = driver || std::strstr(name, part) != nullptr;
    int& n = *static_cast<int*>(data);
    for (int i = 0; driver && i < info->dlpi_phnum && n < kMaxRanges; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        const std::uintptr_t first = info->dlpi_addr + segment.p_vaddr;
        g_driverCode[n++] = {first, first + segment.p_memsz};
    }
    return 0;
}
}  // namespace

namespace bench_support {

std::uint64_t AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

std::uint64_t DriverAllocationCount() {
    return g_driverAllocations.load(std::memory_order_relaxed);
}

void NoteDriverLibraries() {
    // A window opened again may find the driver loaded elsewhere: the ranges are taken afresh.
    g_driverRanges.store(0, std::memory_order_release);
    int n = 0;
    dl_iterate_phdr(NoteLibrary, &n);
    g_driverRanges.store(n, std::memory_order_release);
}

}  // namespace bench_support

// The executable's definitions take precedence over the C library's for every shared library
// too, so allocations made inside SDL, Bullet or SQLite are counted as well.
extern "C" {

void* malloc(std::size_t size) {
    Count(__builtin_return_address(0));
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    Count(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) {
    if (size > 0) Count(__builtin_return_address(0));  // it may move the block: counted as a fresh one
    return __libc_realloc(block, size);
}

void free(void* block) {
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) {
    Count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    Count(__builtin_return_address(0));
    void* block = __libc_memalign(alignment, size);
    if (!block) return ENOMEM;
    *out = block;
    return 0;
}

}  // extern "C"
