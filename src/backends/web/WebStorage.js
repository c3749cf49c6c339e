// The page side of WebStorage (linked with --js-library). Destructuring is avoided: emscripten 3.1.6's optimiser
// mangles it.
mergeInto(LibraryManager.library, {
    qb_storage_persist: function() {
        const s = Module.qbStorage || (Module.qbStorage = {syncing: false, again: false, changes: 0, saved: 0});
        // A folder in memory (pre.js) has nowhere to go.
        if (s.memory) return;
        ++s.changes;
        document.documentElement.dataset.store = 'saving';
        const run = () => {
            s.syncing = true;
            const upTo = s.changes;
            FS.syncfs(false, (error) => {
                s.syncing = false;
                if (error) {
                    // Refused from here on (quota, storage cleared or switched off): play on in memory and say so.
                    console.error('quobble: cannot save the store: ' + error);
                    s.memory = true;
                    document.documentElement.dataset.store = 'memory';
                    if (Module.qbNotice)
                        Module.qbNotice('The browser refused to save the game (' + error +
                                        '): play on, but progress is lost when the page closes.');
                    return;
                }
                s.saved = upTo;
                if (s.again) {
                    s.again = false;
                    run();
                } else if (s.saved === s.changes) {
                    document.documentElement.dataset.store = 'saved';
                    console.log('quobble: store saved');
                    if (s.onSaved) s.onSaved();
                }
            });
        };
        if (s.syncing)
            s.again = true;
        else
            run();
    },
});
