// A verified score, end to end: a fresh install of the native game plays the benchmarks' scripted session against
// the leaderboard service (which serves the browser build beside its board and verifies records with the native
// binary), sets a best score and sends its run's record; the service replays and verifies it; the top page, in
// headless Chromium at 540x960, shows the entry verified with a watch link; and the link plays the run in the page
// to the same final score (headless, all at once), then in real time as a watcher sees it. Screenshots of the page
// and of the watched run go to the output folder.
//   node tests/web/watch.mjs --web build/web --native build/release/quobble
//                            --service build/release/server/quobble-leaderboard --out build/web-test
import {spawn, spawnSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {Chromium} from './Chromium.mjs';

const options = {
    web: 'build/web',
    native: 'build/release/quobble',
    service: 'build/release/server/quobble-leaderboard',
    out: 'build/web-test',
    chromium: 'chromium'
};
for (let i = 2; i < process.argv.length; i += 2)
    options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

const failures = [];
const check = (ok, what) => {
    console.log(`${ok ? 'ok' : 'FAIL'}: ${what}`);
    if (!ok) failures.push(what);
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const work = mkdtempSync(path.join(os.tmpdir(), 'quobble-watch-'));
mkdirSync(options.out, {recursive: true});
const codes = JSON.parse(readFileSync('resources/Data/Data.json', 'utf8')).leaderboards;

// The service on a free port; its first line names it.
const service = spawn(path.resolve(options.service), [
    '--port', '0', '--db', path.join(work, 'board.sqlite3'), '--codes-from', 'resources/Data/Data.json', '--web',
    options.web, '--verifier', path.resolve(options.native)
], {stdio: ['ignore', 'pipe', 'pipe']});
let log = '';
service.stderr.on('data', (d) => (log += d));
const base = await new Promise((resolve, reject) => {
    let out = '';
    service.stdout.on('data', (d) => {
        out += d;
        const found = /listening on (http:\/\/[^ ]+\/lb\/)/.exec(out);
        if (found) resolve(found[1]);
    });
    service.on('exit', (code) => reject(new Error(`the service exited (${code}):\n${log}`)));
});
const origin = base.slice(0, -'/lb/'.length);

let browser;
try {
    // A fresh install: the session types a name, plays a run with a continue and ends it after its second crash.
    const game = spawnSync(path.resolve(options.native), [
        '--headless', '--seed', '1', '--now', '2026-12-23 12:00:00', '--data-dir', path.join(work, 'data'), '--script',
        'bench/session.jsonl', '--run-for', '60', '--leaderboard-url', base, '--dump-state'
    ], {encoding: 'utf8', maxBuffer: 64 << 20, env: {...process.env, SDL_AUDIODRIVER: 'dummy'}});
    const end = JSON.parse(game.stdout.split('\n').filter((l) => l.startsWith('{')).pop() || '{}');
    const best = end.highscore;
    check(game.status === 0 && best > 0, `the native game sets a best score (exit ${game.status}, best ${best})`);

    // The service verifies it: the entry's record replays to the score.
    let verification = '';
    for (let i = 0; i < 600 && !verification.startsWith('verified|'); ++i) {
        await sleep(100);
        const reply = await fetch(`${base}${codes.publicCode}/verification/1`);
        verification = reply.ok ? await reply.text() : '';
    }
    check(verification === `verified|${best}|\n`, `the service verifies the best (${JSON.stringify(verification)})`);

    browser = await Chromium.launch(options.chromium);
    const page = await browser.page();
    await page.send('Runtime.enable');
    await page.send('Emulation.setDeviceMetricsOverride', {width: 540, height: 960, deviceScaleFactor: 1, mobile: true});
    await page.send('Emulation.setTouchEmulationEnabled', {enabled: true});
    const evaluate = async (expression) => (await page.send('Runtime.evaluate', {expression})).result.value;

    // The top page: the verified entry, marked, with its watch link.
    await page.send('Page.navigate', {url: base});
    let watch = null;
    for (let i = 0; i < 100 && !watch; ++i) {
        await sleep(50);
        watch = await evaluate('document.querySelector("li a.watch") && document.querySelector("li a.watch").href');
    }
    const marked = await evaluate('document.querySelectorAll("li .verified").length');
    const shot = await page.send('Page.captureScreenshot', {format: 'png'});
    writeFileSync(path.join(options.out, 'top-verified.png'), Buffer.from(shot.data, 'base64'));
    check(marked === 1 && watch === `${origin}/?replay=%2Flb%2Fruns%2F1`, `the top page marks it and links ${watch}`);

    // The link's run, played in the page all at once: the same final score.
    const lines = [];
    let exited;
    const exit = new Promise((resolve) => (exited = resolve));
    const listener = (message) => {
        if (message.sessionId !== page.sessionId || message.method !== 'Runtime.consoleAPICalled') return;
        const text = message.params.args.map((a) => String(a.value ?? a.description)).join(' ');
        lines.push(text);
        const code = /^quobble: exit (\d+)$/.exec(text);
        if (code) exited(Number(code[1]));
    };
    browser.on(listener);
    await page.send('Page.navigate', {url: watch + '&headless'});
    const code = await Promise.race([exit, sleep(120000).then(() => 'timeout')]);
    browser.listeners.splice(browser.listeners.indexOf(listener), 1);
    const result = JSON.parse(lines.find((l) => l.startsWith('{')) || '{}');
    check(code === 0 && result.replay === 'ended' && result.score === end.score && result.best === best,
          `the watch link plays the run to its score (exit ${code}, ${JSON.stringify(result)})`);

    // And as a watcher sees it: in real time, the road with the score counting up.
    await page.send('Page.navigate', {url: watch});
    let s = {};
    const start = Date.now();
    while (Date.now() - start < 60000 && !(s.screen === 'game' && s.score >= 1)) {
        await sleep(100);
        s = JSON.parse((await evaluate('window.Module && Module.calledRun ? ' +
                                       'UTF8ToString(Module._qb_web_state()) : "{}"')) || '{}');
    }
    const watched = await page.send('Page.captureScreenshot', {format: 'png'});
    writeFileSync(path.join(options.out, 'watch.png'), Buffer.from(watched.data, 'base64'));
    check(s.screen === 'game' && s.score >= 1, 'the watched run plays the road');
} finally {
    if (browser) await browser.close();
    service.kill('SIGTERM');
    await new Promise((r) => service.on('exit', r));
    rmSync(work, {recursive: true, force: true});
}
if (failures.length) {
    console.log(`watch test: ${failures.length} failed\n${log.split('\n').slice(-20).join('\n')}`);
    process.exit(1);
}
console.log('watch test: ok');
