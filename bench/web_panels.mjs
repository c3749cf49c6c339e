// The browser's panel frames at two device scales: the page played by bench/web_panels.jsonl (a fresh install into a
// run nobody steers, whose crash opens the continue offer, whose countdown leads to the end screen) in headless
// Chromium at 390 x 844 CSS pixels, at device scale 3 and at 1. For each scale and each panel it prints the script
// milliseconds of the page's frames while the panel shows (the page's animation-frame callback, the game's frame with
// its canvas calls) and the longest time from one frame to the next:
//   web_panels scale=3 panel=continue frames=N script_median_ms=.. script_p95_ms=.. script_max_ms=.. interval_max_ms=..
//   node bench/web_panels.mjs [--web build/web]
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {Chromium} from '../tests/web/Chromium.mjs';
import {serve} from '../tools/web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = {web: 'build/web', chromium: 'chromium'};
for (let i = 2; i < process.argv.length; i += 2)
    options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const script = readFileSync(path.join(here, 'web_panels.jsonl'), 'utf8');

// Times each animation frame's callbacks on the page, from before the module loads.
const timing = `(() => {
    const raf = window.requestAnimationFrame.bind(window);
    window.qbFrames = [];
    window.requestAnimationFrame = (callback) => raf((t) => {
        const start = performance.now();
        callback(t);
        window.qbFrames.push([start, performance.now() - start]);
    });
})();`;

const stats = (values) => {
    const v = [...values].sort((a, b) => a - b);
    const at = (q) => v[Math.min(v.length - 1, Math.floor(q * v.length))];
    return {median: at(0.5), p95: at(0.95), max: v[v.length - 1]};
};

const {server, url: root} = await serve(path.dirname(path.resolve(options.web)));
const url = root + path.basename(path.resolve(options.web)) + '/index.html?' +
    new URLSearchParams({seed: '1', now: '2026-12-23 12:00:00', script}).toString().replace(/\+/g, '%20');
const browser = await Chromium.launch(options.chromium);
try {
    for (const scale of [3, 1]) {
        const page = await browser.newPage();
        for (const domain of ['Page.enable', 'Runtime.enable'])
            await page.send(domain);
        await page.send('Emulation.setDeviceMetricsOverride',
                        {width: 390, height: 844, deviceScaleFactor: scale, mobile: true});
        await page.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
        await page.send('Page.addScriptToEvaluateOnNewDocument', {source: timing});
        // Each scale plays a fresh install: what the one before stored on this origin goes.
        await page.send('Storage.clearDataForOrigin', {origin: new URL(url).origin, storageTypes: 'all'});
        await page.send('Page.navigate', {url});
        const evaluate = async (expression) =>
            (await page.send('Runtime.evaluate', {expression, returnByValue: true})).result.value;
        // Which panel shows, sampled every 50 ms on the page's clock, until the end screen has shown a while.
        const samples = [];
        const end = Date.now() + 240000;
        let endSince = 0;
        while (Date.now() < end) {
            const sample = await evaluate(`(() => {
                if (!window.Module || !Module.calledRun) return null;
                const s = JSON.parse(UTF8ToString(Module._qb_web_state()));
                const panel = (s.openPanels || []).includes('Continue Panel') ? 'continue' : s.screen === 'end' ? 'end' : '';
                return [performance.now(), panel];
            })()`);
            if (sample) samples.push(sample);
            if (sample && sample[1] === 'end' && !endSince) endSince = Date.now();
            if (endSince && Date.now() - endSince > 4000) break;
            await new Promise((r) => setTimeout(r, 50));
        }
        const frames = await evaluate('window.qbFrames');
        const panelAt = (t) => {
            let label = '';
            for (const [when, panel] of samples) {
                if (when > t) break;
                label = panel;
            }
            return label;
        };
        for (const panel of ['continue', 'end']) {
            const mine = [];
            for (let i = 1; i < frames.length; ++i)
                if (panelAt(frames[i][0]) === panel) mine.push([frames[i][1], frames[i][0] - frames[i - 1][0]]);
            if (mine.length === 0) {
                console.log(`web_panels scale=${scale} panel=${panel} frames=0`);
                continue;
            }
            const script = stats(mine.map((f) => f[0])), interval = stats(mine.map((f) => f[1]));
            console.log(`web_panels scale=${scale} panel=${panel} frames=${mine.length} script_median_ms=${
                script.median.toFixed(2)} script_p95_ms=${script.p95.toFixed(2)} script_max_ms=${
                script.max.toFixed(2)} interval_max_ms=${interval.max.toFixed(1)}`);
        }
        await browser.send('Target.closeTarget', {targetId: page.targetId});
    }
} finally {
    await browser.close();
    server.close();
}
