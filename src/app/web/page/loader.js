// Loads the game and runs it in this tab:
//   1. the page's address becomes the game's command line (below);
//   2. one tab plays at a time: another that holds the game is asked to hand it over when the player wants to play
//      here (a Web Lock, "quobble", and a broadcast channel of the same name);
//   3. the build's list (build.json) names every file with its size and checksum; the module and its resources
//      download with one progress bar and are checked against it; a failure says why and offers to try again;
//   4. once the game draws, the service worker is registered, which keeps the files for offline play and tells when a
//      new build is ready.
// The address's parameters, each an option of the game's command line without its dashes (a flag without a value),
// except the page's own:
//   index.html?seed=1&now=2026-12-23%2012:00:00&dump-state      --seed 1 --now "..." --dump-state
//   &script=<JSON lines>                                        the script's text itself (--script)
//   &driver=1                                                   a test takes the screenshots (the run waits)
//   ?replay=ADDRESS                                             plays the run's record at that address (--replay)
//                                                               in real time; with &headless all at once
// Served by the leaderboard service (or a proxy that says so in a Quobble-Leaderboard header on the files), the
// game uses that board unless the address names a leaderboard-url of its own.
'use strict';

(function() {
const $ = (id) => document.getElementById(id);
const loading = $('loading'), bar = $('bar'), status = $('status'), retry = $('retry');
const root = document.documentElement;
if ('ontouchstart' in window || navigator.maxTouchPoints > 0) root.classList.add('touch');

// ---- 1. the command line ----
// The page's own parameters, each read into `page` and left out of the game's command line.
const page = {script: undefined, driver: false, replay: undefined};
const pageParameters = {
    script: (value) => {
        page.script = value;
        return ['--script', '/tmp/script.jsonl'];
    },
    replay: (value) => {
        page.replay = new URL(value, location.href).href;
        return ['--replay', '/tmp/replay.qbr'];
    },
    driver: (value) => {
        page.driver = value !== '0';
        return [];
    },
};
const args = [];
for (const [key, value] of new URLSearchParams(location.search)) {
    if (pageParameters[key]) {
        args.push(...pageParameters[key](value));
    } else {
        args.push('--' + key);
        if (value !== '') args.push(value);
    }
}

// Time spent hidden, which the game's real-time frames leave out.
let hiddenSince = document.hidden ? performance.now() : -1, hiddenTotal = 0;
document.addEventListener('visibilitychange', () => {
    if (document.hidden && hiddenSince < 0) {
        hiddenSince = performance.now();
    } else if (!document.hidden && hiddenSince >= 0) {
        hiddenTotal += performance.now() - hiddenSince;
        hiddenSince = -1;
    }
});
const hiddenMs = () => hiddenTotal + (hiddenSince >= 0 ? performance.now() - hiddenSince : 0);

// A line at the top of the page, with a button when there is something to do about it.
const notice = (text, button, action) => {
    $('notice-text').textContent = text;
    const b = $('notice-button');
    b.hidden = !button;
    b.textContent = button || '';
    b.onclick = action || null;
    $('notice').hidden = false;
};

const show = (layer) => {
    for (const id of ['loading', 'elsewhere', 'ended'])
        $(id).hidden = id !== layer;
};

const fail = (message) => {
    show('loading');
    loading.classList.add('failed');
    status.textContent = message;
};

// ---- 2. one tab at a time ----
const lockName = 'quobble';
const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(lockName) : null;
let release = null;  // resolves the held lock
let yielded = false;

// This tab gives the game up: no more frames, its last change written back, then the lock goes.
const handOver = async () => {
    if (yielded) return;
    yielded = true;
    if (window.Module && Module.calledRun) {
        Module._qb_web_yield();
        if (Module.qbAudio) Module.qbAudio.ctx.suspend();
        const s = Module.qbStorage;
        if (s && !s.memory && (s.syncing || s.saved !== s.changes))
            await new Promise((resolve) => {
                s.onSaved = resolve;
            });
    }
    $('elsewhere-text').textContent = 'Quobble is playing in another tab now.';
    $('play-here').onclick = () => {
        sessionStorage.setItem('quobble-take', '1');
        location.reload();
    };
    show('elsewhere');
    console.log('quobble: handed over to another tab');
    if (release) release();
    release = null;
};

const holding = (lock) => new Promise((resolve) => {
    release = resolve;
    start();
});

// Waits for the lock (the tab that holds it is asked to let go when `take`), then plays.
const claim = (take) => {
    if (take && channel) channel.postMessage({type: 'take'});
    navigator.locks.request(lockName, holding);
};

if (channel)
    channel.onmessage = (e) => {
        if (!release) return;
        if (e.data.type === 'ping') channel.postMessage({type: 'here'});
        if (e.data.type === 'take') handOver();
    };

const begin = () => {
    // A replay plays in a folder of its own and leaves the player's game, in this tab or another, alone.
    if (page.replay || !navigator.locks || !channel) return start();
    const take = sessionStorage.getItem('quobble-take') === '1';
    sessionStorage.removeItem('quobble-take');
    if (take) return claim(true);
    navigator.locks.request(lockName, {ifAvailable: true}, (lock) => {
        if (lock) return holding(lock);
        // Held: by another tab that plays, or by this tab's page before a reload, which lets go as it unloads.
        let answered = false;
        channel.addEventListener('message', function here(e) {
            if (e.data.type !== 'here' || answered) return;
            answered = true;
            channel.removeEventListener('message', here);
            show('elsewhere');
            $('play-here').onclick = () => {
                status.textContent = 'Taking the game over…';
                show('loading');
                claim(true);
            };
        });
        channel.postMessage({type: 'ping'});
        setTimeout(() => {
            if (!answered) {
                answered = true;
                claim(false);
            }
        }, 400);
        return undefined;
    });
};

// ---- 3. the download ----
const crcTable = (() => {
    const t = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
        t[n] = c >>> 0;
    }
    return t;
})();
const crc32 = (bytes) => {
    let c = 0xFFFFFFFF;
    for (let i = 0; i < bytes.length; ++i)
        c = crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
};

const mb = (bytes) => (bytes / 1048576).toFixed(1);
let attempt = null;

// The three files the module needs, each checked against the build's list; their bytes in that order.
async function download() {
    const abort = new AbortController();
    attempt = abort;
    const get = async (file) => {
        try {
            return await fetch(file, {signal: abort.signal, cache: file === 'build.json' ? 'no-cache' : 'default'});
        } catch (e) {
            if (abort.signal.aborted) throw e;
            throw new Error(file + ': no reply (' + (navigator.onLine === false ? 'offline' : e.message) + ')');
        }
    };
    const listReply = await get('build.json');
    if (!listReply.ok) throw new Error('build.json: ' + listReply.status + ' ' + listReply.statusText);
    let list;
    try {
        list = await listReply.json();
    } catch (e) {
        throw new Error('build.json is not the build\'s list of files');
    }
    const files = ['quobble.js', 'quobble.wasm', 'quobble.data'];
    for (const f of files)
        if (!list.files || !list.files[f]) throw new Error('build.json does not list ' + f);
    const want = files.reduce((sum, f) => sum + list.files[f].size, 0);
    const loaded = new Map();
    let board = listReply.headers.get('Quobble-Leaderboard');
    const progress = () => {
        if (abort.signal.aborted) return;
        const have = files.reduce((sum, f) => sum + (loaded.get(f) || 0), 0);
        bar.style.width = Math.min(100, (100 * have) / want).toFixed(1) + '%';
        status.textContent = 'Loading ' + mb(have) + ' / ' + mb(want) + ' MB';
    };
    const one = async (file) => {
        const expected = list.files[file];
        const reply = await get(file);
        if (!reply.ok) throw new Error(file + ': ' + reply.status + ' ' + reply.statusText);
        board = board || reply.headers.get('Quobble-Leaderboard');
        const reader = reply.body.getReader();
        const bytes = new Uint8Array(expected.size);
        let size = 0;
        for (;;) {
            let chunk;
            try {
                chunk = await reader.read();
            } catch (e) {
                if (abort.signal.aborted) throw e;
                throw new Error(file + ': the download broke off after ' + mb(size) + ' MB (' + e.message + ')');
            }
            if (chunk.done) break;
            if (size + chunk.value.length > bytes.length)
                throw new Error(file + ' is larger than the build made it (' + expected.size + ' bytes)');
            bytes.set(chunk.value, size);
            size += chunk.value.length;
            loaded.set(file, size);
            progress();
        }
        if (size !== expected.size)
            throw new Error(file + ' is cut short: ' + size + ' of ' + expected.size + ' bytes arrived');
        if (crc32(bytes) !== expected.crc32)
            throw new Error(file + ' is damaged (its checksum does not match the build\'s)');
        return bytes.buffer;
    };
    // The record a replay plays, whole (it is a few kilobytes a minute of play).
    const record = async () => {
        if (!page.replay) return undefined;
        const reply = await get(page.replay);
        if (!reply.ok) throw new Error('the replay ' + page.replay + ': ' + reply.status + ' ' + reply.statusText);
        return new Uint8Array(await reply.arrayBuffer());
    };
    progress();
    try {
        const [bytes, replay] = await Promise.all([Promise.all(files.map(one)), record()]);
        return {bytes, board, version: list.version, replay};
    } catch (e) {
        // The first failure is the reason shown; the others stop here, so no progress overwrites it.
        abort.abort();
        throw e;
    }
}

function start() {
    if (yielded) return;
    show('loading');
    loading.classList.remove('failed');
    retry.hidden = true;
    status.textContent = 'Loading…';
    download().then(run, (error) => {
        fail('Cannot load the game: ' + error.message);
        retry.hidden = false;
    });
}
retry.onclick = start;

function run(got) {
    if (yielded) return;
    const code = got.bytes[0], wasm = got.bytes[1], data = got.bytes[2];
    status.textContent = 'Starting…';
    if (got.board && !args.includes('--leaderboard-url'))
        args.push('--leaderboard-url', new URL(got.board, location.href).href);
    window.Module = {
        arguments: args,
        qbScript: page.script,
        qbReplay: got.replay,
        qbDriver: page.driver,
        qbHiddenMs: hiddenMs,
        qbNotice: (text) => notice(text),
        wasmBinary: wasm,
        getPreloadedPackage: (name) => (name.endsWith('quobble.data') ? data : null),
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
        qbStarted: () => {
            loading.hidden = true;
            register(got.version);
        },
        qbExit: (code) => {
            root.dataset.exit = String(code);
            if (code !== 0) {
                fail('The game stopped (exit ' + code + '); the console says why.');
            } else {
                // Leaving the game: a page to play again from, and the game free for another tab.
                show('ended');
                if (release) release();
                release = null;
            }
        },
        onAbort: (what) => fail('The game stopped: ' + what),
    };
    const tag = document.createElement('script');
    tag.src = URL.createObjectURL(new Blob([code], {type: 'text/javascript'}));
    document.body.appendChild(tag);
}
$('play-again').onclick = () => location.reload();

// ---- 4. offline and updates ----
function register(version) {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'}).then((registration) => {
        const offer = () => notice('A new version of Quobble is ready.', 'Restart', () => {
            restart = true;
            registration.waiting.postMessage({type: 'activate'});
        });
        // A worker of another build waiting while one already serves this page is an update.
        const watch = (worker) => worker.addEventListener('statechange', () => {
            if (worker.state === 'installed' && navigator.serviceWorker.controller) offer();
        });
        if (registration.waiting && navigator.serviceWorker.controller) offer();
        if (registration.installing) watch(registration.installing);
        registration.addEventListener('updatefound', () => watch(registration.installing));
    }, (e) => console.warn('quobble: no offline play: ' + e.message));
    let restart = false;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
        // Only a restart the player asked for: the first visit's worker taking over changes nothing.
        if (!restart) return;
        restart = false;
        location.reload();
    });
    root.dataset.build = version || '';
}

begin();
})();
