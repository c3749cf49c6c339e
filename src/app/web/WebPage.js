// The page hooks of WebHost and the entry point (linked with --js-library).
mergeInto(LibraryManager.library, {
    qb_page_started: function() {
        if (Module.qbStarted) Module.qbStarted();
    },

    qb_page_exit: function(code) {
        console.log('quobble: exit ' + code);
        if (Module.qbExit) Module.qbExit(code);
    },

    qb_page_driven: function() { return Module.qbDriver ? 1 : 0; },
});
