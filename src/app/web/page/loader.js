// Loads the game: downloads the module and its packed resources with one progress bar, hands them to the module,
// and turns the page's address into the game's command line:
//   index.html?seed=1&now=2026-12-23%2012:00:00&dump-state      --seed 1 --now "..." --dump-state
//   &script=<JSON lines>                                        the script's text itself (--script)
//   &driver=1                                                   a test takes the screenshots (the run waits)
//   ?replay=ADDRESS                                             plays the run's record at that address (--replay)
//                                                               in real time; with &headless all at once
// Served by the leaderboard service (or a proxy that says so in a Quobble-Leaderboard header on the files), the
// game uses that board unless the address names a leaderboard-url of its own.
'use strict';

(function() {
const loading = document.getElementById('loading');
const bar = document.getElementById('bar');
const status = document.getElementById('status');

const args = [];
let script;
let replay;
let driver = false;
for (const [key, value] of new URLSearchParams(location.search)) {
    if (key === 'script') {
        script = value;
        args.push('--script', '/tmp/script.jsonl');
    } else if (key === 'replay') {
        replay = new URL(value, location.href).href;
        args.push('--replay', '/tmp/replay.qbr');
    } else if (key === 'driver') {
        driver = value !== '0';
    } else {
        args.push('--' + key);
        if (value !== '') args.push(value);
    }
}

const fail = (message) => {
    loading.classList.remove('gone');
    loading.classList.add('failed');
    status.textContent = message;
};

// Every file's bytes, with the sizes from the replies' headers for the bar.
const files = ['quobble.js', 'quobble.wasm', 'quobble.data'];
const loaded = new Map(), total = new Map();
let board = null;
const progress = () => {
    let have = 0, want = 0;
    for (const f of files) {
        have += loaded.get(f) || 0;
        want += total.get(f) || 0;
    }
    if (want > 0) {
        bar.style.width = Math.min(100, (100 * have) / want).toFixed(1) + '%';
        status.textContent = 'Loading ' + (have / 1048576).toFixed(1) + ' / ' + (want / 1048576).toFixed(1) + ' MB';
    }
};
const download = async (file) => {
    const reply = await fetch(file);
    if (!reply.ok) throw new Error(file + ': ' + reply.status + ' ' + reply.statusText);
    board = board || reply.headers.get('Quobble-Leaderboard');
    total.set(file, Number(reply.headers.get('Content-Length')) || 0);
    const reader = reply.body.getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
        const {done, value} = await reader.read();
        if (done) break;
        chunks.push(value);
        size += value.length;
        loaded.set(file, size);
        progress();
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const c of chunks) {
        bytes.set(c, at);
        at += c.length;
    }
    return bytes.buffer;
};

// The record a replay plays, whole (it is a few kilobytes a minute of play).
const fetchReplay = async () => {
    if (!replay) return undefined;
    const reply = await fetch(replay);
    if (!reply.ok) throw new Error('the replay ' + replay + ': ' + reply.status + ' ' + reply.statusText);
    return new Uint8Array(await reply.arrayBuffer());
};

Promise.all([...files.map(download), fetchReplay()]).then(([code, wasm, data, record]) => {
    status.textContent = 'Starting…';
    if (board && !args.includes('--leaderboard-url')) args.push('--leaderboard-url', new URL(board, location.href).href);
    window.Module = {
        arguments: args,
        qbScript: script,
        qbReplay: record,
        qbDriver: driver,
        wasmBinary: wasm,
        getPreloadedPackage: (name) => (name.endsWith('quobble.data') ? data : null),
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
        qbStarted: () => loading.classList.add('gone'),
        qbExit: (code) => {
            document.documentElement.dataset.exit = String(code);
            if (code !== 0) fail('The game stopped (exit ' + code + '); the console says why.');
        },
        onAbort: (what) => fail('The game stopped: ' + what),
    };
    const tag = document.createElement('script');
    tag.src = URL.createObjectURL(new Blob([code], {type: 'text/javascript'}));
    document.body.appendChild(tag);
}, (error) => fail('Cannot load the game: ' + error.message));
})();
