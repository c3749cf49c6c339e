// Runs inside the module before main (linked with --pre-js). The player's data folder is an IDBFS mount that is read
// back from IndexedDB before the game starts (the store, the analytics file); a script from the page's address, and
// the record a replay fetched, are put where the command line points.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('quobble-data');
    FS.syncfs(true, function(error) {
        if (error) console.error('quobble: cannot read the saved data: ' + error);
        removeRunDependency('quobble-data');
    });
    if (typeof Module.qbScript === 'string') FS.writeFile('/tmp/script.jsonl', Module.qbScript);
    if (Module.qbReplay) FS.writeFile('/tmp/replay.qbr', Module.qbReplay);
});
