// The page hooks of WebHost and the entry point (linked with --js-library).
mergeInto(LibraryManager.library, {
    qb_page_started: function() {
        if (Module.qbStarted) Module.qbStarted();
        // What waits for the game's first frame (sounds, the CJK font) starts now.
        const waiting = Module.qbOnStart || [];
        Module.qbOnStart = {push: (f) => f()};
        for (const f of waiting)
            f();
    },

    qb_page_exit: function(code) {
        console.log('quobble: exit ' + code);
        if (Module.qbExit) Module.qbExit(code);
    },

    qb_page_driven: function() { return Module.qbDriver ? 1 : 0; },

    // Milliseconds the page has spent out of sight, which real-time frames leave out (a hidden page draws none).
    qb_page_hidden_ms: function() { return Module.qbHiddenMs ? Module.qbHiddenMs() : 0; },
});
