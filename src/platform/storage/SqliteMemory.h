#pragma once

namespace qb {

// SQLite's memory for the store, set up once before its first connection (SQLite takes it only then): a page
// cache in one buffer, lookaside slots for each connection's small objects, and everything else from free lists
// by size class, which keep what SQLite gives back. A store write makes a scratch table for the type check and
// drops it again; with these, warm reads and writes take nothing from the heap.
class SqliteMemory {
public:
    // False when SQLite was already running and kept its own allocator.
    static bool SetUp();
};

}  // namespace qb
