// Runs inside the module before main (linked with --pre-js). The player's data folder is an IDBFS mount that is read
// back from IndexedDB before the game starts (the store, the analytics file). A browser without IndexedDB, or one that
// refuses it (a private window, storage switched off), gets a folder in memory: the game plays on and the page says
// that progress will not be kept. A script from the page's address, and the record a replay fetched, are put where
// the command line points.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
    FS.mkdir('/data');
    addRunDependency('quobble-data');
    const inMemory = (why) => {
        console.warn('quobble: ' + why + '; progress is kept in memory only');
        Module.qbStorage = {memory: true};
        document.documentElement.dataset.store = 'memory';
        if (Module.qbNotice)
            Module.qbNotice('This browser keeps no data for the game here (a private window, or storage switched off): ' +
                            'play on, but progress is lost when the page closes.');
        removeRunDependency('quobble-data');
    };
    let probe;
    try {
        probe = indexedDB.open('quobble-probe');
    } catch (e) {
        inMemory('no IndexedDB (' + e + ')');
        return;
    }
    probe.onerror = () => inMemory('IndexedDB refused (' + probe.error + ')');
    probe.onblocked = () => inMemory('IndexedDB blocked');
    probe.onsuccess = () => {
        probe.result.close();
        FS.mount(IDBFS, {}, '/data');
        FS.syncfs(true, function(error) {
            if (error) console.error('quobble: cannot read the saved data: ' + error);
            removeRunDependency('quobble-data');
        });
    };
    if (typeof Module.qbScript === 'string') FS.writeFile('/tmp/script.jsonl', Module.qbScript);
    if (Module.qbReplay) FS.writeFile('/tmp/replay.qbr', Module.qbReplay);
});
