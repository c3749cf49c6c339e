// The page side of WebDisplay (linked with --js-library).
mergeInto(LibraryManager.library, {
    qb_display_online: function() { return navigator.onLine === false ? 0 : 1; },
});
