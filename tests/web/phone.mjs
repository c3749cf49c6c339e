// The browser build played as a phone player plays it, in headless Chromium with touch only and no leave to play
// sound before a tap, the page served by the leaderboard service beside its board (one origin, as scripts/play --web
// serves it). At 390 x 844 and 768 x 1024, each a fresh install: the first visit on a throttled line (its figures
// printed beside their targets), the name typed as an on-screen keyboard sends it, the tutorial, the daily gift, a run
// paused by hiding the page, continued through a video and ended with the end bonus's video, a reload, and the top
// list with the run's score. Then: no black on the page at every phone shape, the landscape hint, a second visit with
// the service gone (offline, from the service worker), and two tabs that hand the game over without losing either's
// progress. Screenshots go to the output folder; each is also listed for a person to look at.
//   node tests/web/phone.mjs --web build/web --board build/release/server/quobble-leaderboard --out build/web-phone
//                            [--only phone,tablet,tabs]
import {spawn} from 'node:child_process';
import {mkdirSync, rmSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {canvasBox, Chromium} from './Chromium.mjs';
import {blackShare, readPng} from './Png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = {
    web: 'build/web',
    board: 'build/release/server/quobble-leaderboard',
    out: 'build/web-phone',
    chromium: 'chromium',
    only: 'phone,tablet,tabs',  // the parts to play: the phone (with the shapes and offline), the tablet, two tabs
};
for (let i = 2; i < process.argv.length; i += 2)
    options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const codesFile = path.join(here, '../../resources/Data/Data.json');

const failures = [];
const check = (ok, what) => {
    console.log(`${ok ? 'ok' : 'FAIL'}: ${what}`);
    if (!ok) failures.push(what);
};
rmSync(options.out, {recursive: true, force: true});
mkdirSync(options.out, {recursive: true});
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The services still running when the test ends, however it ends (a timeout's SIGTERM too), are stopped with it.
const running = new Set();
process.on('exit', () => running.forEach((child) => child.kill('SIGTERM')));
for (const signal of ['SIGTERM', 'SIGINT']) process.on(signal, () => process.exit(1));

// The leaderboard service serving the build beside its board, on a free loopback port of its own (a fresh origin:
// a fresh install). `port` asks for that port again (the same origin after a stop).
async function service(name, port = 0) {
    const db = path.join(options.out, name + '.sqlite3');
    const child = spawn(
        path.resolve(options.board),
        ['--port', String(port), '--db', db, '--codes-from', codesFile, '--web', path.resolve(options.web)],
        {stdio: ['ignore', 'pipe', 'pipe']});
    running.add(child);
    child.on('exit', () => running.delete(child));
    child.stderr.on('data', () => {});
    const url = await new Promise((resolve, reject) => {
        let text = '';
        child.stdout.on('data', (d) => {
            text += d;
            const m = /listening on (http:\/\/[^ ]*\/)lb\//.exec(text);
            if (m) resolve(m[1]);
        });
        child.on('exit', (code) => reject(new Error(`the leaderboard service exited ${code}`)));
    });
    const stop = () => new Promise((resolve) => {
        if (child.exitCode !== null) return resolve();
        child.on('exit', resolve);
        child.kill('SIGTERM');
    });
    return {url, port: Number(new URL(url).port), stop};
}

// One tab as a player holds it: touches in CSS pixels, the game's state and where its controls show.
function player(browser, page, viewport) {
    const evaluate = async (expression, awaitPromise = false) => {
        const r = await page.send('Runtime.evaluate', {expression, awaitPromise, returnByValue: true});
        if (r.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails).slice(0, 300)}`);
        return r.result.value;
    };
    const state = async () => JSON.parse(
        (await evaluate('window.Module && Module.calledRun ? UTF8ToString(Module._qb_web_state()) : "{}"')) || '{}');
    const until = async (what, test, seconds) => {
        const end = Date.now() + seconds * 1000;
        for (;;) {
            const s = await state();
            if (await test(s)) return s;
            if (Date.now() > end) throw new Error(`${what} did not happen in ${seconds} s: ${JSON.stringify(s)}`);
            await sleep(100);
        }
    };
    const tapAt = async (x, y) => {
        for (const type of ['touchStart', 'touchEnd'])
            await page.send('Input.dispatchTouchEvent',
                            {type, touchPoints: type === 'touchEnd' ? [] : [{x, y, id: 1}]});
    };
    // Where a control shows, in CSS pixels of the page: its box in the canvas's pixels, through the canvas's place.
    const where = async (name) => JSON.parse(await evaluate(`(() => {
        if (!window.Module || !Module.calledRun) return 'null';
        const b = JSON.parse(Module.ccall('qb_web_box', 'string', ['string'], [${JSON.stringify(name)}]));
        if (!b) return 'null';
        const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
        const k = r.width / c.width;
        return JSON.stringify({x: r.left + (b.x + b.w / 2) * k, y: r.top + (b.y + b.h / 2) * k, reachable: b.reachable});
    })()`));
    const shown = async (name) => (await where(name)) !== null;
    const reachable = async (name) => !!(await where(name))?.reachable;
    // Taps a control by the name a script's click uses, once a tap reaches it (shown, nothing over it, its panel
    // settled).
    const tap = async (name, seconds = 10) => {
        const end = Date.now() + seconds * 1000;
        let at;
        while (!(at = await where(name)) || !at.reachable) {
            if (Date.now() > end) throw new Error(`${name} did not show in ${seconds} s: ${JSON.stringify(await state())}`);
            await sleep(50);
        }
        await sleep(100);
        at = (await where(name)) || at;
        await tapAt(at.x, at.y);
    };
    const tapElement = async (id) => {
        const r = JSON.parse(await evaluate(`JSON.stringify(document.getElementById('${id}').getBoundingClientRect())`));
        await tapAt(r.x + r.width / 2, r.y + r.height / 2);
    };
    const shot = async (file) => {
        const {data} = await page.send('Page.captureScreenshot', {format: 'png'});
        const bytes = Buffer.from(data, 'base64');
        writeFileSync(path.join(options.out, file), bytes);
        return bytes;
    };
    const activate = () => browser.send('Target.activateTarget', {targetId: page.targetId});
    const frame = () => evaluate('new Promise((r) => requestAnimationFrame(() => r(0)))', true);
    // A swipe by touch over a few frames, from the middle of the canvas.
    const swipe = async (dx, dy) => {
        const c = JSON.parse(await evaluate('JSON.stringify(document.getElementById("canvas").getBoundingClientRect())'));
        const x = c.x + c.width / 2, y = c.y + c.height / 2;
        await page.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y, id: 1}]});
        for (let i = 1; i <= 3; ++i) {
            await frame();
            await page.send('Input.dispatchTouchEvent',
                            {type: 'touchMove', touchPoints: [{x: x + dx * i / 3, y: y + dy * i / 3, id: 1}]});
        }
        await frame();
        await page.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    };
    // Drives by touch as the page advises (Module._qb_web_advice) until `done(state)`; with giveUp into the traffic.
    const drive = async (done, seconds, giveUp = false) => {
        const end = Date.now() + seconds * 1000;
        for (;;) {
            const s = await state();
            if (done(s)) return s;
            if (Date.now() > end) throw new Error(`the drive did not end in ${seconds} s: ${JSON.stringify(s)}`);
            const move = await evaluate(`UTF8ToString(Module._qb_web_advice(${giveUp ? 1 : 0}))`);
            if (move === 'up') await swipe(0, -120);
            else if (move === 'down') await swipe(0, 120);
            else if (move === 'jump') await swipe(120, 0);
            else await sleep(30);
        }
    };
    const size = async (v) => {
        await page.send('Emulation.setDeviceMetricsOverride', {...v, mobile: true});
        await page.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    };
    return {evaluate, state, until, tapAt, where, shown, reachable, tap, tapElement, shot, activate, size, viewport, drive};
}

// The scene has started: every scene load reads the best score from the store (until then it is -1), so a state
// taken before the first frame after a load, when the scene file's menu shows but nothing has run, is not the menu.
const started = (s) => s.highscore !== -1;
const menuIdle = (s) => started(s) && s.screen === 'menu' && (s.openPanels || []).length === 0;
const panelOpen = (name) => (s) => (s.openPanels || []).includes(name);
// Each reward pop-up has one collect button; the one shown.
const collect = async (p) => {
    for (const name of ['CollectBoth', 'CollectReward', 'CollectGems'])
        if (await p.shown(name)) return p.tap(name);
    throw new Error('no reward to collect: ' + JSON.stringify(await p.state()));
};

// The first visit on a throttled line: from the address to the first screen the player can use (the name field
// shown and reachable), the bytes the page took meanwhile.
async function firstVisit(page, p, url) {
    const line = {downloadThroughput: 1.5e6, uploadThroughput: 1.5e6, latency: 40};
    await page.send('Network.enable');
    await page.send('Network.setCacheDisabled', {cacheDisabled: true});
    await page.send('Network.emulateNetworkConditions', {offline: false, ...line});
    let bytes = 0;
    const count = (m) => {
        if (m.sessionId === page.sessionId && m.method === 'Network.dataReceived') bytes += m.params.encodedDataLength;
        if (m.sessionId === page.sessionId && m.method === 'Network.responseReceived')
            bytes += m.params.response.encodedDataLength || 0;  // the head
    };
    p.browser.on(count);
    const start = Date.now();
    await page.send('Page.navigate', {url});
    await p.until('the name panel', async (s) => panelOpen('Username Panel')(s) && (await p.reachable('Username')), 60);
    const seconds = (Date.now() - start) / 1000, transferred = bytes;
    p.browser.off(count);
    await page.send('Network.emulateNetworkConditions', {offline: false, latency: 0, downloadThroughput: -1,
                                                         uploadThroughput: -1});
    await page.send('Network.setCacheDisabled', {cacheDisabled: false});
    console.log(`loading at 1.5 MB/s with 40 ms latency: ${(transferred / 1e6).toFixed(2)} MB transferred before the ` +
                `first interactive screen (target ≤ 4 MB), which came after ${seconds.toFixed(2)} s (target ≤ 3 s)`);
    return {transferred, seconds};
}

// A fresh install played through by touch at one viewport.
async function playThrough(browser, viewport, tag, throttled) {
    const board = await service('board-' + tag);
    const page = await browser.newPage();
    const p = player(browser, page, viewport);
    p.browser = browser;
    for (const domain of ['Page.enable', 'Runtime.enable'])
        await page.send(domain);
    await p.size(viewport);
    await p.activate();
    const url = board.url + 'index.html';
    try {
        if (throttled) {
            await firstVisit(page, p, url);
        } else {
            await page.send('Page.navigate', {url});
            await p.until('the name panel', async (s) => panelOpen('Username Panel')(s) && (await p.shown('Username')),
                          60);
        }
        await p.shot(`${tag}-name.png`);
        const silent = await p.evaluate('Module.qbAudio.ctx.state');
        // The name: a tap on the field focuses the page's text input (a phone opens its keyboard), the keyboard's
        // text arrives as it sends it, and SAVE keeps it.
        await p.tap('Username');
        await sleep(300);
        check(await p.evaluate('document.activeElement && document.activeElement.id === "entry"'),
              `${tag}: a tap on the name field focuses a real text input`);
        const sound = await p.evaluate('Module.qbAudio.ctx.state');
        check(silent !== 'running' && sound === 'running',
              `${tag}: sound starts with the first tap, not before (${silent} → ${sound})`);
        await page.send('Input.insertText', {text: 'Ann'});
        await sleep(300);
        check(await p.evaluate('Module.qbEntry.input.value === "Ann"'), `${tag}: the game keeps the typed name`);
        await p.tap('SaveUsername');
        await p.until('the tutorial', (s) => s.scene === 'Tutorial', 10);
        for (let i = 0; i < 10; ++i) {
            const s = await p.state();
            if (s.scene !== 'Tutorial') break;
            if (await p.shown('Next')) await p.tap('Next', 3);
            await sleep(600);
        }
        // The daily gift, collected.
        let s = await p.until('the daily gift', panelOpen('Daily Gift'), 20);
        await sleep(800);
        await p.shot(`${tag}-daily-gift.png`);
        const before = s.coins;
        await p.tap('DailyCollect');
        await sleep(1200);
        await collect(p);
        s = await p.until('the menu', menuIdle, 10);
        check(s.coins > before, `${tag}: the daily gift paid (coins ${before} → ${s.coins}, gems ${s.gems})`);
        await sleep(500);
        await p.shot(`${tag}-menu.png`);
        // The garage: the next vehicle, and back to the one that is owned.
        await p.tap('Next');
        await sleep(1200);
        await p.shot(`${tag}-garage.png`);
        await p.tap('Previous');
        await sleep(1200);
        // A run, paused when the page is hidden (as a phone's home key or another tab hides it), and still paused
        // when it shows again.
        await p.tap('Play');
        s = await p.until('the first newspaper', (x) => x.screen === 'game' && x.score >= 1, 30);
        await p.shot(`${tag}-run.png`);
        const visibility = (state) => p.evaluate(`(() => {
            Object.defineProperty(document, 'visibilityState', {value: '${state}', configurable: true});
            Object.defineProperty(document, 'hidden', {value: ${state === 'hidden'}, configurable: true});
            document.dispatchEvent(new Event('visibilitychange'));
            return true;
        })()`);
        await visibility('hidden');
        await sleep(600);
        await visibility('visible');
        const paused = await p.until('the pause', (x) => x.pauseGame === true, 5).catch(() => p.state());
        await sleep(2000);
        const later = await p.state();
        check(paused.pauseGame === true && later.pauseGame === true && later.score === paused.score &&
                  panelOpen('Pause Panel')(later),
              `${tag}: hiding the page pauses the run and it stays paused (score ${paused.score} → ${later.score})`);
        await p.tap('Resume');
        // Driven as a decent player drives (the page's advice, made by touch) until the run has earned coins, then
        // into the traffic: the crash's continue offer is taken for a video and the run goes on; its end offers the
        // bonus only now and then, so runs are played until one does.
        const startCoins = s.coins;
        let bonus = null, continued = false, best = 0;
        for (let run = 0; run < 8 && !bonus; ++run) {
            if (run > 0) {
                await p.tap('Restart');
                await p.until('the next run', async (x) => {
                    // Every third end screen brings an interstitial, closed by its own control.
                    if ((x.ads || []).includes('interstitial') && (await p.shown('CloseAd'))) await p.tap('CloseAd', 2);
                    return x.screen === 'game' && x.score >= 1;
                }, 40);
            }
            const runStart = (await p.state()).coins;
            const crashed = (x) => panelOpen('Continue Panel')(x) || x.screen === 'end';
            s = await p.drive((x) => x.coins - runStart >= 5 || crashed(x), 120);
            if (!crashed(s)) s = await p.drive(crashed, 60, true);
            if (panelOpen('Continue Panel')(s)) {
                if (!continued) {
                    await sleep(600);
                    await p.tap('Continue');
                    await p.until('the continue video', (x) => (x.ads || []).includes('video'), 10);
                    await sleep(800);
                    await p.shot(`${tag}-continue-video.png`);
                    const back = await p.until('the run going on', (x) => x.screen === 'game' &&
                                                   !(x.openPanels || []).length && !(x.ads || []).includes('video'),
                                               40);
                    // A continue reloads the road with the run's points kept, and the next crash offers none.
                    check(!back.firstDeath && s.score > 0 && back.score >= s.score,
                          `${tag}: the continued run goes on with its score (${s.score} → ${back.score})`);
                    continued = true;
                    s = await p.drive((x) => x.screen === 'end', 60, true);
                } else {
                    await p.tap('Skip');
                }
            }
            s = await p.until('the end screen', (x) => x.screen === 'end', 20);
            best = Math.max(best, s.score);
            await sleep(1500);
            s = await p.state();
            if ((s.ads || []).includes('interstitial') && (await p.shown('CloseAd'))) {
                await p.tap('CloseAd', 2);
                await sleep(1000);
                s = await p.state();
            }
            if (panelOpen('Bonus Panel')(s)) bonus = s;
            console.log(`${tag}: run ${run + 1}: score ${s.score}, ${s.coins - runStart} coins${
                bonus ? ', the end bonus offered' : ''}`);
        }
        check(continued, `${tag}: a run was continued through a video`);
        if (bonus) {
            await p.shot(`${tag}-bonus.png`);
            const endCoins = bonus.coins;
            await p.tap('CollectBonus');
            await p.until('the bonus video', (x) => (x.ads || []).includes('video'), 10);
            // The doubled coins go straight to the wallet once the video has played.
            s = await p.until('the bonus paid', (x) => !(x.ads || []).includes('video') && x.screen === 'end' &&
                                  !(x.openPanels || []).includes('Bonus Panel') && x.coins > endCoins, 40);
            check(s.coins > endCoins && s.coins > startCoins,
                  `${tag}: the end bonus paid after its video (coins ${endCoins} → ${s.coins})`);
        } else {
            // The game offers it at one end in three, and only to a run of five coins or more: played by touch from
            // a test, a run seldom gets that far (the scripted session in session.mjs takes it every time).
            console.log(`${tag}: not shown: no run earned the end bonus's offer`);
        }
        await sleep(600);
        await p.shot(`${tag}-end.png`);
        await p.tap('Menu');
        s = await p.until('the menu', menuIdle, 20);
        const kept = {coins: s.coins, gems: s.gems, highscore: s.highscore};
        // A reload keeps everything, and the top list on the same origin shows the run.
        await p.until('the store saved', async () => (await p.evaluate('document.documentElement.dataset.store')) ===
                                                      'saved', 10);
        await page.send('Page.reload');
        s = await p.until('the menu after the reload', menuIdle, 60);
        check(s.coins === kept.coins && s.gems === kept.gems && s.highscore === kept.highscore && best > 0 &&
                  s.highscore >= best,
              `${tag}: a reload keeps the progress (${JSON.stringify(kept)})`);
        await p.tap('Leaderboard');
        await p.until('the top list', panelOpen('Leaderboard Panel'), 10);
        await sleep(2500);
        const failed = await p.shown('Retry');
        const list = await fetch(board.url + 'lb/').then((r) => r.text());
        check(!failed && list.includes('Ann') && list.includes(`>${s.highscore}<`),
              `${tag}: the top list works on the page's own origin and holds Ann's ${s.highscore}`);
        await p.shot(`${tag}-leaderboard.png`);
        return {board, page, p};
    } catch (error) {
        check(false, `${tag}: ${error.message}`);
        await p.shot(`${tag}-failed.png`).catch(() => {});
        return {board, page, p, failed: true};
    }
}

// Every phone shape of a portrait page is all game; a landscape one centres the game over the blurred world with
// a hint to turn the phone.
async function shapes(p) {
    const portrait = [
        {width: 360, height: 640, deviceScaleFactor: 3}, {width: 360, height: 800, deviceScaleFactor: 3},
        {width: 390, height: 844, deviceScaleFactor: 3}, {width: 412, height: 915, deviceScaleFactor: 2.625},
        {width: 430, height: 932, deviceScaleFactor: 3}, {width: 768, height: 1024, deviceScaleFactor: 2},
    ];
    for (const v of portrait) {
        await p.size(v);
        await sleep(1200);
        const png = readPng(await p.shot(`shape-${v.width}x${v.height}.png`));
        const share = blackShare(png);
        const box = canvasBox(Math.round(v.width * v.deviceScaleFactor), Math.round(v.height * v.deviceScaleFactor));
        check(share < 0.005, `${v.width}x${v.height}: ${(100 * share).toFixed(2)}% of the page is black (canvas ${
                                 box[0]}x${box[1]})`);
    }
    const landscape = {width: 844, height: 390, deviceScaleFactor: 3};
    await p.size(landscape);
    await sleep(1500);
    const png = readPng(await p.shot('shape-844x390.png'));
    const hint = await p.evaluate('getComputedStyle(document.getElementById("turn")).display !== "none"');
    const share = blackShare(png);
    check(hint && share < 0.05,
          `844x390: the game centred over the blurred world (${(100 * share).toFixed(2)}% black) with the hint to turn`);
    await p.size(p.viewport);
}

// The second visit with the network gone: the service worker's files start the game, a run plays, and the top list
// says it cannot be reached.
async function offline(browser, run) {
    const {board, page, p} = run;
    const ready = await p.evaluate(
        `navigator.serviceWorker.ready.then(() => caches.keys()).then((k) => k.some((n) => n.startsWith('quobble-')))`,
        true);
    await p.until('the service worker in control', async () => p.evaluate('!!navigator.serviceWorker.controller'), 20)
        .catch(() => {});
    await board.stop();
    await page.send('Page.reload');
    try {
        await p.until('the menu offline', menuIdle, 60);
        await p.tap('Leaderboard');
        await p.until('the top list', panelOpen('Leaderboard Panel'), 10);
        await sleep(2500);
        const says = await p.shown('Retry');
        await p.shot('offline-leaderboard.png');
        await p.tap('Close');
        await p.until('the menu', menuIdle, 10);
        await p.tap('Play');
        const s = await p.until('a run offline', (x) => x.screen === 'game' && x.score >= 1, 30);
        await p.shot('offline-run.png');
        check(ready && says && s.score >= 1,
              `offline: the second visit starts from the kept files and plays (score ${s.score}); the top list says ` +
                  `it cannot be reached`);
    } catch (error) {
        check(false, `offline: ${error.message}`);
    }
}

// Two tabs: the second finds the game open in the first and takes it over; the first hands it over with its last
// change saved and may take it back; the progress of either survives.
async function twoTabs(browser) {
    const board = await service('two-tabs');
    const url = board.url + 'index.html';
    const open = async () => {
        const page = await browser.newPage();
        const p = player(browser, page, {width: 390, height: 844, deviceScaleFactor: 3});
        for (const domain of ['Page.enable', 'Runtime.enable'])
            await page.send(domain);
        await p.size(p.viewport);
        await p.activate();
        return {page, p};
    };
    try {
        const a = await open();
        await a.page.send('Page.navigate', {url});
        await a.p.tap('Username', 60);
        await a.page.send('Input.insertText', {text: 'Tab'});
        await a.p.tap('SaveUsername');
        await a.p.until('the tutorial', (s) => s.scene === 'Tutorial', 10);
        for (let i = 0; i < 10 && (await a.p.state()).scene === 'Tutorial'; ++i) {
            if (await a.p.shown('Next')) await a.p.tap('Next', 3);
            await sleep(600);
        }
        await a.p.until('the daily gift', panelOpen('Daily Gift'), 20);
        await a.p.tap('DailyCollect');
        await sleep(1200);
        await collect(a.p);
        const first = await a.p.until('the menu', menuIdle, 10);

        const b = await open();
        await b.page.send('Page.navigate', {url});
        await sleep(3000);
        const elsewhere = await b.p.evaluate('!document.getElementById("elsewhere").hidden && !window.Module');
        check(elsewhere, 'a second tab says the game is open elsewhere and does not start it');
        await b.p.tapElement('play-here');
        const taken = await b.p.until('the game in the second tab', menuIdle, 60);
        await a.p.activate();
        const handed = await a.p.evaluate('!document.getElementById("elsewhere").hidden');
        check(handed && taken.coins === first.coins && taken.gems === first.gems &&
                  !panelOpen('Daily Gift')(taken),
              `the second tab plays on the first tab's progress (coins ${first.coins}, gems ${first.gems}, no second ` +
                  'daily gift), and the first says so');
        // The second tab's own change, then the first takes the game back.
        await b.p.activate();
        await b.p.tap('Settings');
        await b.p.until('the settings', panelOpen('Settings Panel'), 10);
        await b.p.tap('Vibration');
        const changed = await b.p.until('the switch', (s) => s.isVibration !== first.isVibration, 5);
        await b.p.tap('Close');
        await b.p.until('the menu', menuIdle, 10);
        await a.p.activate();
        await a.p.tapElement('play-here');
        const back = await a.p.until('the game back in the first tab', menuIdle, 60);
        check(back.isVibration === changed.isVibration && back.coins === first.coins && back.gems === first.gems,
              `the first tab takes the game back with the second tab's change kept (vibration ${back.isVibration}, ` +
                  `coins ${back.coins})`);
        await b.p.activate();
        check(await b.p.evaluate('!document.getElementById("elsewhere").hidden'),
              'the second tab then says the game plays elsewhere');
        await a.p.shot('two-tabs-first.png');
        await b.p.shot('two-tabs-second.png');
    } catch (error) {
        check(false, `two tabs: ${error.message}`);
    } finally {
        await board.stop();
    }
}

const parts = options.only.split(',');
const browser = await Chromium.launch(options.chromium);
try {
    if (parts.includes('phone')) {
        const phone = await playThrough(browser, {width: 390, height: 844, deviceScaleFactor: 3}, 'phone', true);
        if (!phone.failed) {
            await shapes(phone.p);
            await offline(browser, phone);
        }
        await phone.board.stop();
    }
    if (parts.includes('tablet')) {
        const tablet = await playThrough(browser, {width: 768, height: 1024, deviceScaleFactor: 2}, 'tablet', false);
        await tablet.board.stop();
    }
    if (parts.includes('tabs')) await twoTabs(browser);
} finally {
    await browser.close();
}
console.log(`phone test: ${failures.length ? 'FAILED' : 'passed'} (screenshots in ${options.out})`);
process.exit(failures.length ? 1 : 0);
