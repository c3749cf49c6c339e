/*
 * Gives SQLite its allocator, page cache and lookaside sizes, which must happen before it
 * initialises. Small requests are rounded up to a power-of-two class and served from one free list
 * per class, under a single mutex. Freed small blocks return to their list and not to the heap,
 * while larger ones go straight through malloc and free. The header before each block is how the
 * other functions learn its size and where it belongs.
 */
#include "storage/SqliteMemory.h"

#include <sqlite3.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace qb {

namespace {

constexpr int kPageSize = 4096;
constexpr int kCachedPages = 64;
constexpr int kLookasideSlot = 512;
constexpr int kLookasideSlots = 128;

// Blocks of 16 << k bytes, k < kClasses, each after a header that holds its class; larger ones go straight to the
// heap (header kBig).
constexpr std::size_t kHeader = 16;
constexpr int kClasses = 13;  // up to 64 KiB
constexpr int kBig = 255;

struct Pools {
    std::mutex mutex;
    std::array<void*, kClasses> free{};  // singly linked through the first word of each free block
};

// Never destroyed: connections held by other statics close at exit, after this file's statics would be gone.
Pools& ThePools() {
    static Pools& pools = *new Pools;
    return pools;
}

// The smallest class that fits: 100 bytes give k = 3 (128 bytes), 65536 give k = 12, and 65537
// give kBig.
int ClassOf(int size) {
    int k = 0;
    while (k < kClasses && (std::size_t{16} << k) < static_cast<std::size_t>(size))
        ++k;
    return k < kClasses ? k : kBig;
}

unsigned char* HeaderOf(void* p) {
    return static_cast<unsigned char*>(p) - kHeader;
}

int Size(void* p) {
    if (!p) return 0;
    const unsigned char* h = HeaderOf(p);
    if (h[0] == kBig) {
        int size;
        std::memcpy(&size, h + 4, sizeof size);
        return size;
    }
    return 16 << h[0];
}

void* Malloc(int size) {
    if (size <= 0) return nullptr;
    const int k = ClassOf(size);
    unsigned char* block = nullptr;
    if (k == kBig) {
        block = static_cast<unsigned char*>(std::malloc(kHeader + static_cast<std::size_t>(size)));
        if (!block) return nullptr;
        block[0] = kBig;
        // The exact size sits at offset 4, clear of the class in byte 0, so that Size can read it
        // back.
        std::memcpy(block + 4, &size, sizeof size);
        return block + kHeader;
    }
    Pools& pools = ThePools();
    {
        std::lock_guard lock(pools.mutex);
        if (void* head = pools.free[static_cast<std::size_t>(k)]) {
            // Pops the head: its first word holds the next free block, or null at the end of the
            // list.
            std::memcpy(&pools.free[static_cast<std::size_t>(k)], head, sizeof(void*));
            block = HeaderOf(head);
        }
    }
    if (!block) block = static_cast<unsigned char*>(std::malloc(kHeader + (std::size_t{16} << k)));
    if (!block) return nullptr;
    block[0] = static_cast<unsigned char>(k);
    return block + kHeader;
}

void Free(void* p) {
    if (!p) return;
    unsigned char* block = HeaderOf(p);
    if (block[0] == kBig) {
        std::free(block);
        return;
    }
    Pools& pools = ThePools();
    std::lock_guard lock(pools.mutex);
    std::memcpy(p, &pools.free[block[0]], sizeof(void*));
    pools.free[block[0]] = p;
}

void* Realloc(void* p, int size) {
    if (!p) return Malloc(size);
    const int old = Size(p);
    // A pooled block stays put while more than half is used: 1024 bytes shrunk to 600 stay, shrunk
    // to 512 they move to the smaller class.
    if (size <= old && (HeaderOf(p)[0] == kBig || size > old / 2)) return p;
    void* grown = Malloc(size);
    // On failure the old block remains valid and still belongs to the caller.
    if (!grown) return nullptr;
    std::memcpy(grown, p, static_cast<std::size_t>(old < size ? old : size));
    Free(p);
    return grown;
}

int Roundup(int size) {
    const int k = ClassOf(size);
    return k == kBig ? (size + 7) / 8 * 8 : 16 << k;
}

int Init(void*) {
    return SQLITE_OK;
}

void Shutdown(void*) {}

}  // namespace

bool SqliteMemory::SetUp() {
    static const bool done = [] {
        static const sqlite3_mem_methods methods{Malloc, Free, Realloc, Size, Roundup, Init, Shutdown, nullptr};
        if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) != SQLITE_OK) return false;
        int header = 0;
        sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &header);
        // Each slot holds a page and SQLite's own page header, whose size is asked for above
        // because it depends on the SQLite build.
        const std::size_t slot = static_cast<std::size_t>(kPageSize + header);
        static auto& pages = *new std::vector<unsigned char>(slot * kCachedPages);  // as long as SQLite runs
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, pages.data(), static_cast<int>(slot), kCachedPages);
        sqlite3_config(SQLITE_CONFIG_LOOKASIDE, kLookasideSlot, kLookasideSlots);
        return true;
    }();
    return done;
}

}  // namespace qb
