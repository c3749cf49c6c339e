// The records of fifty autopilot runs, which the Release test suite kept beside its binary (the Replay test writes
// build/release/replay-runs/run-N.qbr and the state each run ended in, run-N.json), are replayed in the browser build
// in headless Chromium, each in a fresh page and headless (all at once), and by each other native binary given (the
// clang build) in a fresh process. Every replay must end soundly at the recorded score, coins and final state: the
// final state's hash is the same in g++, clang and the browser. Then one record plays in the page in real time, as a
// watcher sees it, and a screenshot of it goes to the output folder.
//   node tests/web/replay.mjs --web build/web --runs build/release/replay-runs --native build/clang/quobble
//                             --out build/web-test
import {spawnSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import {cpSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import path from 'node:path';

import {serve} from '../../tools/web/serve.mjs';

import {Chromium} from './Chromium.mjs';

const options = {
    web: 'build/web',
    runs: 'build/release/replay-runs',
    native: '',
    out: 'build/web-test',
    chromium: 'chromium'
};
for (let i = 2; i < process.argv.length; i += 2)
    options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

const failures = [];
const check = (ok, what) => {
    if (!ok) console.log(`FAIL: ${what}`);
    if (!ok) failures.push(what);
};

// The state a replay must reach, as one text: the audio's history is the process's, not the run's.
const canonical = (state) => {
    const s = {...state};
    delete s.audio;
    return JSON.stringify(s);
};
const hash = (text) => createHash('sha256').update(text).digest('hex').slice(0, 16);
// A replay's output: its result line, then the state it ended in.
const parse = (lines) => {
    const json = lines.filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
    return {result: json[0] || {}, state: json[1] || {}};
};

const names = readdirSync(options.runs).filter((f) => f.endsWith('.qbr')).map((f) => f.slice(0, -4));
names.sort((a, b) => Number(a.split('-')[1]) - Number(b.split('-')[1]));
if (names.length === 0) {
    console.error(`replay test: no records in ${options.runs} (the Release test suite writes them)`);
    process.exit(1);
}
const expected = new Map(names.map((n) => [n, JSON.parse(readFileSync(path.join(options.runs, n + '.json'), 'utf8'))]));

// The page fetches its record from its own origin: the records go beside it for the test's length.
const served = path.join(options.web, 'replay-test');
rmSync(served, {recursive: true, force: true});
cpSync(options.runs, served, {recursive: true});
mkdirSync(options.out, {recursive: true});

// The console's lines of one page visit, until the page tells its exit code.
async function visit(browser, page, url, seconds) {
    const lines = [];
    let done;
    const exited = new Promise((resolve) => {
        done = resolve;
    });
    const listener = (message) => {
        if (message.sessionId !== page.sessionId || message.method !== 'Runtime.consoleAPICalled') return;
        const text = message.params.args.map((a) => String(a.value ?? a.description)).join(' ');
        lines.push(text);
        const exit = /^quobble: exit (\d+)$/.exec(text);
        if (exit) done(Number(exit[1]));
    };
    browser.on(listener);
    await page.send('Page.navigate', {url});
    let timer;
    const code =
        await Promise.race([exited, new Promise((r) => (timer = setTimeout(() => r('timeout'), seconds * 1000)))]);
    clearTimeout(timer);
    browser.listeners.splice(browser.listeners.indexOf(listener), 1);
    return {code, lines};
}

const hashes = {
    'g++ (recorded)': [],
    browser: []
};
const compare = (build, name, code, {result, state}) => {
    const want = expected.get(name);
    check(
        code === 0 && result.replay === 'ended' && result.sound === true,
        `${build}: ${name} replays soundly (exit ${code}, ${JSON.stringify(result)})`);
    check(
        result.score === want.score && result.coins === want.coins,
        `${build}: ${name} scores ${result.score} with ${result.coins} coins, as recorded (${want.score}, ${
            want.coins})`);
    check(canonical(state) === canonical(want), `${build}: ${name} ends in the recorded state`);
    hashes[build].push(hash(canonical(state)));
};

if (options.native) {
    hashes[options.native] = [];
    for (const name of names) {
        const r = spawnSync(
            path.resolve(options.native), ['--headless', '--replay', path.join(options.runs, name + '.qbr')],
            {encoding: 'utf8', maxBuffer: 64 << 20});
        compare(options.native, name, r.status, parse(r.stdout.split('\n')));
    }
}

const {server, url} = await serve(options.web, 0);
const browser = await Chromium.launch(options.chromium);
let seconds = 0;
const began = Date.now();
// A page of its own, at a phone's viewport with touch; closed, it takes what its module held with it.
const openPage = async () => {
    const {targetId} = await browser.send('Target.createTarget', {url: 'about:blank'});
    const {sessionId} = await browser.send('Target.attachToTarget', {targetId, flatten: true});
    const page = {sessionId, targetId, send: (method, params) => browser.send(method, params, sessionId)};
    await page.send('Runtime.enable');
    await page.send(
        'Emulation.setDeviceMetricsOverride', {width: 360, height: 640, deviceScaleFactor: 1, mobile: true});
    await page.send('Emulation.setTouchEmulationEnabled', {enabled: true});
    return page;
};
try {
    // One page at a time (a page in the background gets no animation frames), each record in a fresh one.
    const browserOut = new Map();
    for (const name of names) {
        const start = Date.now();
        const page = await openPage();
        const {code, lines} =
            await visit(browser, page, `${url}index.html?replay=replay-test/${name}.qbr&headless`, 120);
        await browser.send('Target.closeTarget', {targetId: page.targetId});
        const out = parse(lines);
        console.log(
            `browser ${name}: exit ${code}, score ${out.result.score}, ${out.result.seconds?.toFixed(0)} s ` +
            `of play in ${((Date.now() - start) / 1000).toFixed(1)} s`);
        browserOut.set(name, {code, out});
    }
    for (const name of names) {
        const {code, out} = browserOut.get(name);
        seconds += out.result.seconds || 0;
        compare('browser', name, code, out);
    }
    const wall = (Date.now() - began) / 1000;
    const page = await openPage();
    for (const name of names)
        hashes['g++ (recorded)'].push(hash(canonical(expected.get(name))));
    const builds = Object.keys(hashes);
    for (let i = 0; i < names.length; ++i)
        check(
            builds.every((b) => hashes[b][i] === hashes[builds[0]][i]),
            `${names[i]}: one final state hash in ${builds.join(', ')} (${builds.map((b) => hashes[b][i]).join(' ')})`);
    console.log(
        `replay test: ${names.length} records (${seconds.toFixed(0)} s of play) replayed alike in ` +
        `${builds.join(', ')}; the pages took ${wall.toFixed(1)} s`);

    // Watched: the shortest record in real time, with the HUD; the road shows with its score counting up.
    const shortest = names.reduce((a, b) => (expected.get(a).score <= expected.get(b).score ? a : b));
    await page.send('Page.navigate', {url: `${url}index.html?replay=replay-test/${shortest}.qbr`});
    const state = async () => {
        const {result} = await page.send('Runtime.evaluate', {
            expression: 'window.Module && Module.calledRun ? UTF8ToString(Module._qb_web_state()) : "{}"',
        });
        return JSON.parse(result.value || '{}');
    };
    let s = {};
    const start = Date.now();
    while (Date.now() - start < 60000 && !(s.screen === 'game' && s.score >= 1)) {
        await new Promise((r) => setTimeout(r, 100));
        s = await state();
    }
    const watched = (Date.now() - start) / 1000;
    const {data} = await page.send('Page.captureScreenshot', {format: 'png'});
    writeFileSync(path.join(options.out, 'web-replay.png'), Buffer.from(data, 'base64'));
    // A replay in real time takes about as long as the run did: its first point comes after seconds, not at once.
    check(
        s.screen === 'game' && s.score >= 1 && watched > 1,
        `a watched replay plays the road in real time (first point after ${watched.toFixed(1)} s)`);
} finally {
    await browser.close();
    server.close();
    rmSync(served, {recursive: true, force: true});
}
if (failures.length) {
    console.log(`replay test: ${failures.length} failed`);
    process.exit(1);
}
console.log('replay test: ok');
