#pragma once

namespace qb {

// Keeps the player's data folder in the browser's IndexedDB. The page mounts the folder (kDataDir, an IDBFS file
// system) and reads it back from IndexedDB before the game starts (src/app/web/pre.js); from Start on, every change
// to the store writes the folder back, one write-back at a time with later changes gathered into the next. When
// every change so far is in IndexedDB the page says so: <html data-store="saved"> and the console line
// "quobble: store saved"; "saving" while one is on its way.
class WebStorage {
public:
    static constexpr const char* kDataDir = "/data";

    static void Start();
    static void Stop();
    // Writes the folder back now (the store's changes call it).
    static void Persist();
};

}  // namespace qb
