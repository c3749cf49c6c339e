// The browser test: plays tests/web/session.jsonl in the browser build (build/web) in headless Chromium at a phone's
// viewport with touch, and in the native headless binary with the same seed, clock and script; the state dumps must
// be equal, and the session must have played its three rewarded videos (the doubled daily gift, the end bonus, the
// continue). Then reloads the page and checks that the store kept every key, and plays the page by hand: the menu's
// bottom row stands above the banner, and a tap, a swipe and the back gesture work. Screenshots of both go to the
// output folder (web-*.png from Chromium, native/*.png from the binary).
//   node tests/web/session.mjs --web build/web --native build/release/quobble --out build/web-test
import {spawnSync} from 'node:child_process';
import {mkdirSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {serve} from '../../tools/web/serve.mjs';

import {canvasBox, Chromium} from './Chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = {
    web: 'build/web',
    native: 'build/release/quobble',
    out: 'build/web-test',
    chromium: 'chromium'
};
for (let i = 2; i < process.argv.length; i += 2)
    options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

const seed = '1';
const now = '2026-12-23 12:00:00';
// A 9:16 phone, the shape the session's times were set for (the road shows more of itself on a taller screen).
const viewport = {
    width: 360,
    height: 640,
    deviceScaleFactor: 3
};
// The page is the viewport in device pixels; the game's canvas fills it at every portrait shape from 3:4 to 9:21
// (CanvasBox::Fit), and the native run takes the canvas's size so that both map taps and swipes alike.
const canvas = [viewport.width * viewport.deviceScaleFactor, viewport.height * viewport.deviceScaleFactor];
const letterbox = canvasBox(canvas[0], canvas[1]);
const sessionFile = path.join(here, 'session.jsonl');
const script = readFileSync(sessionFile, 'utf8');
const storeOnlyInTheBrowser = 'qb.notifications';  // the browser keeps its notifications in the store

const failures = [];
const check = (ok, what) => {
    console.log(`${ok ? 'ok' : 'FAIL'}: ${what}`);
    if (!ok) failures.push(what);
};

rmSync(options.out, {recursive: true, force: true});
mkdirSync(path.join(options.out, 'native'), {recursive: true});

// After the session the game starts again on the same data: a second to start, then the store.
const reloadScript = '{"t":1,"do":"dump"}\n';
const reloadFile = path.join(options.out, 'native', 'reload.jsonl');
writeFileSync(reloadFile, reloadScript);

// A native run on the session's data folder, in the output folder so that its screenshots land there.
function runNative(scriptFile) {
    const dataDir = path.join(options.out, 'native', 'data');
    const result = spawnSync(
        path.resolve(options.native),
        [
            '--headless',
            '--seed',
            seed,
            '--now',
            now,
            '--size',
            `${letterbox[0]}x${letterbox[1]}`,
            '--data-dir',
            path.resolve(dataDir),
            '--script',
            path.resolve(scriptFile),
            '--dump-state',
            '--dump-store',
        ],
        {cwd: path.join(options.out, 'native'), encoding: 'utf8', maxBuffer: 64 << 20});
    if (result.status !== 0) throw new Error(`native run exited ${result.status}:\n${result.stderr}`);
    return result.stdout.split('\n').filter((l) => l.startsWith('{'));
}

// One visit of the page: every console line, the screenshots taken when the run asks, until it prints its exit.
async function visit(page, browser, url, shotPrefix, limitSeconds, end = /^quobble: exit (\d+)$/) {
    const lines = [];
    let resolveExit;
    const exited = new Promise((resolve) => {
        resolveExit = resolve;
    });
    let pending = Promise.resolve();
    const listener = (message) => {
        if (message.sessionId !== page.sessionId) return;
        if (message.method === 'Runtime.exceptionThrown') {
            lines.push('exception: ' + JSON.stringify(message.params.exceptionDetails));
            return;
        }
        if (message.method !== 'Runtime.consoleAPICalled') return;
        const text =
            message.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description)).join(' ');
        lines.push(text);
        const shot = /^quobble: shot (.+)$/.exec(text);
        if (shot) {
            pending = pending.then(async () => {
                const {data} = await page.send('Page.captureScreenshot', {format: 'png'});
                writeFileSync(path.join(options.out, shotPrefix + shot[1]), Buffer.from(data, 'base64'));
                await page.send('Runtime.evaluate', {expression: 'Module._qb_web_resume()'});
            });
        }
        const exit = end.exec(text);
        if (exit) pending.then(() => resolveExit(Number(exit[1])));
    };
    browser.on(listener);
    await page.send('Page.navigate', {url});
    let timer;
    const code = await Promise.race([
        exited, new Promise((resolve) => {
            timer = setTimeout(() => resolve('timeout'), limitSeconds * 1000);
        })
    ]);
    clearTimeout(timer);
    browser.listeners.splice(browser.listeners.indexOf(listener), 1);
    return {code, lines};
}

// The page as its driver reads it: the state object (Module._qb_web_state), where an object shows (qb_web_box, in the
// letterbox's pixels), and a wait of a few seconds at most for a state the game is to reach.
function probe(page) {
    const evaluate = async (expression) => (await page.send('Runtime.evaluate', {expression})).result.value;
    const state = async () => JSON.parse(
        (await evaluate('window.Module && Module.calledRun ? UTF8ToString(Module._qb_web_state()) : "{}"')) || '{}');
    const box = async (path) =>
        JSON.parse(await evaluate(`Module.ccall('qb_web_box', 'string', ['string'], [${JSON.stringify(path)}])`));
    const until = async (what, test, seconds) => {
        const end = Date.now() + seconds * 1000;
        for (;;) {
            const s = await state();
            if (test(s)) return s;
            if (Date.now() > end) throw new Error(`${what} did not happen: ${JSON.stringify(s)}`);
            await new Promise((r) => setTimeout(r, 100));
        }
    };
    return {state, box, until};
}

// Played by hand: touches from the emulated screen and the browser's back, read through the page's state hook.
// The page runs in real time here, so each step waits (a few seconds at most) for the game to show its effect.
async function touchVisit(page, url) {
    await page.send('Page.navigate', {url: address(url, {seed, now, offline: ''})});
    const {state, box, until} = probe(page);
    const touch = async (type, x, y) => page.send('Input.dispatchTouchEvent', {
        type,
        touchPoints: type === 'touchEnd' ? [] : [{x, y, id: 1}],
    });
    const steps = [];
    // The menu is up once the start transition has played (a second or so); Play is tapped at its centre, where the
    // page shows it (the canvas fills the page, so CSS pixels are the canvas's over the device scale).
    await until('the menu', (s) => s.screen === 'menu', 60);
    let s = await state();
    for (let tries = 0; tries < 20 && s.screen !== 'game'; ++tries) {
        const b = await box('Canvas/ScreenChanger/Menu/Play');
        const k = 1 / viewport.deviceScaleFactor;
        const play = b ? [(b.x + b.w / 2) * k, (b.y + b.h / 2) * k] : [viewport.width / 2, viewport.height * 0.8];
        await touch('touchStart', ...play);
        await touch('touchEnd', ...play);
        s = await until('a tap on Play', (x) => x.screen === 'game', 2).catch(() => state());
    }
    steps.push(['a tap on Play starts the run', s.screen === 'game']);
    // Swipes count once the vehicle drives under control, which its first newspaper shows.
    await until('the first newspaper', (x) => x.score >= 1, 20);
    const from = [viewport.width / 2, viewport.height / 2];
    const frame = () => page.send('Runtime.evaluate', {
        expression: 'new Promise((r) => requestAnimationFrame(() => r(0)))',
        awaitPromise: true,
    });
    await touch('touchStart', ...from);
    for (let i = 1; i <= 4; ++i) {
        await frame();
        await touch('touchMove', from[0], from[1] - 30 * i);
    }
    await frame();
    await touch('touchEnd', from[0], from[1] - 120);
    s = await until('a swipe up', (x) => x.roadLane === 0, 5).catch(() => state());
    steps.push([`a swipe up moves to the upper lane (lane ${s.roadLane})`, s.roadLane === 0]);
    await page.send('Runtime.evaluate', {expression: 'history.back()'});
    s = await until('the back gesture', (x) => x.pauseGame === true, 5).catch(() => state());
    steps.push(['the browser\'s back pauses the game', s.pauseGame === true]);
    const {data} = await page.send('Page.captureScreenshot', {format: 'png'});
    writeFileSync(path.join(options.out, 'web-touch-paused.png'), Buffer.from(data, 'base64'));
    // Sound: the context runs (the test's browser may play without a tap), every clip is decoded, the music plays.
    const audio = await page.send('Runtime.evaluate', {
        expression: `(() => {
            const a = Module.qbAudio;
            let decoded = 0;
            a.buffers.forEach((b) => { if (b && !(b instanceof Promise)) ++decoded; });
            return JSON.stringify({state: a.ctx.state, clips: a.buffers.size, decoded, music: !!(a.music && a.music.source)});
        })()`,
    });
    const sound = JSON.parse(audio.result.value);
    steps.push([
        `Web Audio runs with every clip decoded and the music playing (${audio.result.value})`,
        sound.state === 'running' && sound.clips > 0 && sound.decoded === sound.clips && sound.music,
    ]);
    const {result} = await page.send('Runtime.evaluate', {expression: 'window.scrollX + "," + window.scrollY'});
    steps.push([`the page never scrolled (${result.value})`, result.value === '0,0']);
    return steps;
}

// The page says when the store's last change is in IndexedDB; only then may it go. What it said last.
async function storeSaved(page) {
    let saved = '';
    for (let i = 0; i < 100 && saved !== 'saved'; ++i) {
        const {result} = await page.send('Runtime.evaluate', {
            expression: 'new Promise((r) => setTimeout(() => r(document.documentElement.dataset.store || ""), 50))',
            awaitPromise: true,
        });
        saved = result.value;
    }
    return saved;
}

// The menu's bottom row, which the banner's inset lifts above the banner in every frame (nothing tapped yet).
const bottomRow = ['Achievements', 'Challenges', 'Gifts', 'Shop'].map((n) => 'Canvas/ScreenChanger/Menu/' + n);
const bannerPath = 'Local Ads/Ad Banner';

// Played by hand, without a script: once the menu is in and the banner shows, each control of the bottom row lies
// wholly above the banner, and a tap where the achievements button shows opens its panel. The game shows its banner
// on every second start (the record's bannerDelay), so the page starts again when this one has none.
async function bannerVisit(page, url) {
    const {state, until, box} = probe(page);
    const menu = (s) => s.screen === 'menu' && (s.openPanels || []).length === 0;
    const withBanner = (s) => menu(s) && (s.ads || []).includes('banner');
    for (let start = 1;; ++start) {
        await page.send('Page.navigate', {url: address(url, {seed, now})});
        await until('the menu', menu, 60);
        const shown = await until('the banner', withBanner, 3).then(() => true, () => false);
        if (shown) break;
        if (start === 2) throw new Error('two starts showed no banner');
        await storeSaved(page);  // the start's count towards the next banner
    }
    // A frame for the layout to follow the banner, as a player would see it.
    await new Promise((r) => setTimeout(r, 500));
    const banner = await box(bannerPath);
    const steps = [];
    for (const path of bottomRow) {
        const b = await box(path);
        const above = banner && b && b.y + b.h <= banner.y + 0.5;
        steps.push([
            `${path.split('/').pop()} stands above the banner (its bottom at ${
                b && (b.y + b.h).toFixed(1)} px, the banner's top at ${banner && banner.y.toFixed(1)} px)`,
            !!above
        ]);
    }
    // The letterbox is centred on the page's canvas; touches are in CSS pixels.
    const achievements = await box(bottomRow[0]);
    const at = [
        (canvas[0] - letterbox[0]) / 2 + achievements.x + achievements.w / 2,
        (canvas[1] - letterbox[1]) / 2 + achievements.y + achievements.h / 2
    ].map((p) => p / viewport.deviceScaleFactor);
    for (const type of ['touchStart', 'touchEnd'])
        await page.send(
            'Input.dispatchTouchEvent', {type, touchPoints: type === 'touchEnd' ? [] : [{x: at[0], y: at[1], id: 1}]});
    const s = await until('the achievements panel', (x) => (x.openPanels || []).includes('Achievements Panel'), 5)
                  .catch(() => state());
    steps.push([
        `a tap on the achievements button opens its panel (${JSON.stringify(s.openPanels)})`,
        (s.openPanels || []).includes('Achievements Panel')
    ]);
    const {data} = await page.send('Page.captureScreenshot', {format: 'png'});
    writeFileSync(path.join(options.out, 'web-banner.png'), Buffer.from(data, 'base64'));
    return steps;
}

const address = (base, params) => base + 'index.html?' + new URLSearchParams(params).toString().replace(/\+/g, '%20');

const native = runNative(sessionFile);
const nativeReload = runNative(reloadFile);
// The page's folder and the backends' checks beside it (build/web-check, made by scripts/web), from their parent.
const {server, url: root} = await serve(path.dirname(path.resolve(options.web)));
const url = root + path.basename(path.resolve(options.web)) + '/';
const checksUrl = root + path.basename(path.resolve(options.web)) + '-check/backends.html';
const browser = await Chromium.launch(options.chromium);
let web, reload, banner, touched, backends, refused;
try {
    const page = await browser.page();
    for (const domain of ['Page.enable', 'Runtime.enable'])
        await page.send(domain);
    await page.send('Emulation.setDeviceMetricsOverride', {...viewport, mobile: true});
    await page.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});

    web = await visit(
        page, browser, address(url, {seed, now, 'dump-state': '', 'dump-store': '', driver: '1', script}), 'web-',
        1200);
    const saved = await storeSaved(page);
    check(saved === 'saved', `the page said the store was saved before the reload (${saved || 'nothing'})`);
    reload = await visit(
        page, browser, address(url, {seed, now, 'dump-state': '', 'dump-store': '', driver: '1', script: reloadScript}),
        'reload-', 120);
    await storeSaved(page);
    banner = await bannerVisit(page, url).catch((error) => [[`the banner visit: ${error.message}`, false]]);
    touched = await touchVisit(page, url).catch(async (error) => {
        const {data} = await page.send('Page.captureScreenshot', {format: 'png'});
        writeFileSync(path.join(options.out, 'web-touch-failed.png'), Buffer.from(data, 'base64'));
        return [[`the touch visit: ${error.message}`, false]];
    });
    backends = await visit(page, browser, checksUrl, 'checks-', 60, /^web backends: \d+ passed, (\d+) failed$/);
    refused = await visit(page, browser, address(url, {size: '100x100'}), 'refused-', 60);
} finally {
    await browser.close();
    server.close();
}

writeFileSync(path.join(options.out, 'web-console.txt'), web.lines.join('\n') + '\n');
writeFileSync(path.join(options.out, 'reload-console.txt'), reload.lines.join('\n') + '\n');
writeFileSync(path.join(options.out, 'native-dumps.jsonl'), native.join('\n') + '\n');
const webDumps = web.lines.filter((l) => l.startsWith('{'));
writeFileSync(path.join(options.out, 'web-dumps.jsonl'), webDumps.join('\n') + '\n');

check(web.code === 0, `the browser run ended with exit 0 (${web.code})`);
const dumpSteps = script.split('\n').filter((l) => /"do":"dump"/.test(l)).length;
check(
    native.length === dumpSteps + 2,
    `the native run printed ${dumpSteps} dumps, its state and its store (${native.length} lines)`);

// The state dumps, line for line; the store dumps with the browser's own notifications key set aside.
const withoutBrowserKeys = (line) => {
    const store = JSON.parse(line);
    delete store[storeOnlyInTheBrowser];
    return JSON.stringify(store);
};
const nativeStore = native[native.length - 1];
const webStore = webDumps[webDumps.length - 1] || '{}';
const states = Math.max(native.length, webDumps.length) - 1;
// The native headless run plays no sound and reports what its silent recorder heard under "audio"; the browser plays
// through Web Audio and has no recorder, so that entry is set aside. Both sides go through one formatting.
const withoutRecorder = (line) => {
    if (line === undefined) return line;
    const state = JSON.parse(line);
    delete state.audio;
    return JSON.stringify(state);
};
let firstDifference = -1;
for (let i = 0; i < states; ++i)
    if (withoutRecorder(native[i]) !== withoutRecorder(webDumps[i])) {
        firstDifference = i;
        break;
    }
check(
    firstDifference < 0 && webDumps.length === native.length,
    firstDifference < 0 ? `${states} state dumps equal the native run's` :
                          `state dump ${firstDifference + 1} differs:\n  native ${native[firstDifference]}\n  web    ${
                              webDumps[firstDifference]}`);
check(
    withoutBrowserKeys(webStore) === JSON.stringify(JSON.parse(nativeStore)),
    `the store at the end equals the native run's:\n  native ${nativeStore}\n  web    ${webStore}`);
// Each rewarded video of the session played in the browser: the doubled daily gift's, the end bonus's and the
// continue's, after which the run went on.
const screens = webDumps.slice(0, -1).map((l) => JSON.parse(l));
const playing = (panel) =>
    screens.findIndex((s) => (s.openPanels || []).includes(panel) && (s.ads || []).includes('video'));
for (const [panel, what] of [
         ['Daily Gift', 'the daily gift doubled'], ['Bonus Panel', 'the end bonus'],
         ['Continue Panel', 'the continue']])
    check(playing(panel) >= 0, `the browser played ${what}'s rewarded video (dump ${playing(panel) + 1})`);
const continued = playing('Continue Panel');
check(
    continued >= 0 && screens.slice(continued).some((s) => s.screen === 'game' && !(s.openPanels || []).length),
    'the continued run went on after its video');

// The reload: the page starts on what the first visit left, as the native binary does on its data folder (whose
// start-up moves the advert counters on), and no key is lost.
const before = JSON.parse(webStore);
const afterLine = reload.lines.filter((l) => l.startsWith('{')).pop() || '{}';
const after = JSON.parse(afterLine);
check(reload.code === 0, `the reloaded page ran and ended with exit 0 (${reload.code})`);
const lost = Object.keys(before).filter((k) => !(k in after));
check(
    lost.length === 0,
    `a reload keeps every key (${Object.keys(before).length} keys; lost: ${lost.join(', ') || 'none'})`);
const nativeAfter = nativeReload[nativeReload.length - 1];
check(
    withoutBrowserKeys(afterLine) === JSON.stringify(JSON.parse(nativeAfter)),
    `the reloaded store equals the native binary's second start on its data folder:\n  native ${
        nativeAfter}\n  web    ${afterLine}`);
check(
    before.Wallet > 0 && after.Wallet === before.Wallet && before.Highscore > 0 && after.Highscore === before.Highscore,
    `the coin balance (${after.Wallet}) and the best score (${after.Highscore}) survive the reload`);

for (const [what, ok] of banner)
    check(ok, what);
for (const [what, ok] of touched)
    check(ok, what);
for (const line of backends.lines.filter((l) => /^(ok|FAIL): /.test(l)))
    check(line.startsWith('ok: '), line.slice(line.indexOf(' ') + 1));
check(
    refused.code === 2 && refused.lines.some((l) => l.includes('--size is not available in the browser')),
    `an option the page cannot take stops it with exit 2 and says why (${refused.code})`);
check(backends.code === 0, `the web backends' checks ran and passed (${backends.code} failed)`);
for (const shot of ['gift-video', 'menu', 'run', 'bonus', 'end', 'continue-video']) {
    let size = 0;
    try {
        size = statSync(path.join(options.out, `web-${shot}.png`)).size;
    } catch { /* missing */
    }
    check(size > 0, `Chromium took web-${shot}.png (${size} bytes)`);
}
const times = web.lines.find((l) => l.startsWith('quobble: frame times'));
if (times) console.log(times);
const sizes = ['quobble.js', 'quobble.wasm', 'quobble.data'].map((f) => [f, statSync(path.join(options.web, f)).size]);
console.log(
    'module download: ' + sizes.map(([f, s]) => `${f} ${(s / 1024).toFixed(0)} KiB`).join(', ') +
    `, ${(sizes.reduce((a, [, s]) => a + s, 0) / 1048576).toFixed(2)} MiB in all`);
console.log(`web test: ${failures.length ? 'FAILED' : 'passed'} (output in ${options.out})`);
process.exit(failures.length ? 1 : 0);
