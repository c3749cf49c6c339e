// Headless Chromium driven over its DevTools protocol on a pipe (--remote-debugging-pipe: commands go in on fd 3,
// replies and events come out on fd 4, each a JSON text ended by a NUL byte). No package beyond Node is needed.
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export class Chromium {
    static async launch(binary = 'chromium') {
        const profile = mkdtempSync(path.join(os.tmpdir(), 'quobble-chromium-'));
        const flags = [
            '--headless',
            '--disable-gpu',
            '--disable-quic',
            '--no-first-run',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
            '--hide-scrollbars',
            '--mute-audio',
            `--user-data-dir=${profile}`,
            '--remote-debugging-pipe',
        ];
        // Chromium's sandbox refuses to run as root.
        if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
        // In a process group of its own, so that closing ends its helpers too (the crash handler outlives the browser).
        const child = spawn(
            binary, [...flags, 'about:blank'], {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true});
        const browser = new Chromium(child, profile);
        await browser.ready;
        return browser;
    }

    constructor(child, profile) {
        this.child = child;
        this.profile = profile;
        this.nextId = 1;
        this.waiting = new Map();
        this.listeners = [];
        this.stderr = '';
        child.stderr.on('data', (d) => {
            this.stderr = (this.stderr + d).slice(-20000);
        });
        let buffer = Buffer.alloc(0);
        child.stdio[4].on('data', (chunk) => {
            buffer = Buffer.concat([buffer, chunk]);
            for (let end; (end = buffer.indexOf(0)) >= 0;) {
                const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
                buffer = buffer.subarray(end + 1);
                this.receive(message);
            }
        });
        this.exited = new Promise((resolve) => child.on('exit', resolve));
        this.ready = Promise.race([
            this.send('Browser.getVersion'),
            this.exited.then(() => {
                throw new Error('chromium exited at start:\n' + this.stderr);
            }),
        ]);
    }

    receive(message) {
        if (message.id && this.waiting.has(message.id)) {
            const {resolve, reject, method} = this.waiting.get(message.id);
            this.waiting.delete(message.id);
            if (message.error)
                reject(new Error(`${method}: ${message.error.message}`));
            else
                resolve(message.result);
            return;
        }
        for (const listener of this.listeners)
            listener(message);
    }

    send(method, params = {}, sessionId = undefined) {
        const id = this.nextId++;
        const message = {id, method, params};
        if (sessionId) message.sessionId = sessionId;
        return new Promise((resolve, reject) => {
            this.waiting.set(id, {resolve, reject, method});
            this.child.stdio[3].write(JSON.stringify(message) + '\0');
        });
    }

    on(listener) { this.listeners.push(listener); }
    off(listener) { this.listeners.splice(this.listeners.indexOf(listener), 1); }

    // A new tab, attached, with its target id; `session.send(method, params)` talks to it.
    async newPage() {
        const {targetId} = await this.send('Target.createTarget', {url: 'about:blank'});
        const {sessionId} = await this.send('Target.attachToTarget', {targetId, flatten: true});
        return {targetId, sessionId, send: (method, params) => this.send(method, params, sessionId)};
    }

    // The first page, attached, with its session id; `session.send(method, params)` talks to it.
    async page() {
        const {targetInfos} = await this.send('Target.getTargets');
        let page = targetInfos.find((t) => t.type === 'page');
        if (!page) page = await this.send('Target.createTarget', {url: 'about:blank'});
        const {sessionId} = await this.send('Target.attachToTarget', {targetId: page.targetId, flatten: true});
        return {sessionId, send: (method, params) => this.send(method, params, sessionId)};
    }

    async close() {
        try {
            await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]);
        } catch {
            // already gone
        }
        if (this.child.exitCode === null) this.child.kill('SIGKILL');
        await this.exited;
        try {
            process.kill(-this.child.pid, 'SIGKILL');
        } catch {
            // the group is gone already
        }
        // Chromium's helpers may still be closing files in the profile for a moment.
        rmSync(this.profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 100});
    }
}

// Where the game's canvas sits on a page of that many device pixels, as CanvasBox::Fit places it: the whole page at
// every portrait shape from 3:4 to 9:21, else the largest canvas of the nearest of those, centred. [width, height].
export function canvasBox(width, height) {
    if (width > height * 3 / 4) return [Math.round(height * 3 / 4), height];
    if (width < height * 9 / 21) return [width, Math.round(width * 21 / 9)];
    return [width, height];
}
