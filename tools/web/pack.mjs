// The browser build's finishing steps (scripts/web):
//   node tools/web/pack.mjs clips WAV_DIR OUT_JSON
//       the list of clips the page plays, each WAV of WAV_DIR as "Audio/NAME.wav" with its length in seconds (the
//       data chunk's bytes over the byte rate, as the game reads a WAV) and its compressed copies, audio/NAME.ogg and
//       audio/NAME.mp3
//   node tools/web/pack.mjs build WEB_DIR
//       build.json (each file the loader checks, with its size and CRC-32, and the build's name), sw.js from its
//       template with every file of the build, and a gzip copy (FILE.gz) of each file that compresses, which the
//       server sends to browsers that take gzip
import {createHash} from 'node:crypto';
import {readdirSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {gzipSync} from 'node:zlib';

function wavLength(file) {
    const b = readFileSync(file);
    if (b.toString('ascii', 0, 4) !== 'RIFF' || b.toString('ascii', 8, 12) !== 'WAVE') throw new Error(`${file}: not a WAV`);
    let byteRate = 0;
    for (let at = 12; at + 8 <= b.length;) {
        const id = b.toString('ascii', at, at + 4), size = b.readUInt32LE(at + 4);
        if (id === 'fmt ') {
            byteRate = b.readUInt32LE(at + 16) || b.readUInt32LE(at + 12) * b.readUInt16LE(at + 20);
        } else if (id === 'data') {
            if (!byteRate) throw new Error(`${file}: data before fmt`);
            return size / byteRate;
        }
        at += 8 + size + (size & 1);
    }
    throw new Error(`${file}: no data chunk`);
}

const crcTable = Array.from({length: 256}, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k)
        c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});
function crc32(bytes) {
    let c = 0xFFFFFFFF;
    for (const byte of bytes)
        c = crcTable[(c ^ byte) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
}

function files(dir, relative = '') {
    const out = [];
    for (const name of readdirSync(path.join(dir, relative)).sort()) {
        const rel = relative ? relative + '/' + name : name;
        if (statSync(path.join(dir, rel)).isDirectory()) {
            if (rel !== 'module') out.push(...files(dir, rel));
        } else if (!name.endsWith('.gz')) {
            out.push(rel);
        }
    }
    return out;
}

const [command, ...rest] = process.argv.slice(2);
if (command === 'clips') {
    const [wavDir, out] = rest;
    const clips = {};
    for (const name of readdirSync(wavDir).filter((n) => /\.wav$/i.test(n)).sort()) {
        const base = name.replace(/\.wav$/i, '');
        clips['Audio/' + name] = {length: wavLength(path.join(wavDir, name)), ogg: `audio/${base}.ogg`, mp3: `audio/${base}.mp3`};
    }
    writeFileSync(out, JSON.stringify(clips, null, 1) + '\n');
} else if (command === 'build') {
    const [web] = rest;
    const checked = {};
    const version = createHash('sha256');
    const all = files(web).filter((f) => f !== 'build.json' && f !== 'sw.js');
    for (const f of all) {
        const bytes = readFileSync(path.join(web, f));
        version.update(f + '\0').update(bytes);
        if (['quobble.js', 'quobble.wasm', 'quobble.data'].includes(f)) checked[f] = {size: bytes.length, crc32: crc32(bytes)};
    }
    const build = version.digest('hex').slice(0, 16);
    writeFileSync(path.join(web, 'build.json'), JSON.stringify({version: build, files: checked}, null, 1) + '\n');
    const template = readFileSync(path.join(web, 'sw.js'), 'utf8');
    const kept = [...all, 'build.json'];
    writeFileSync(path.join(web, 'sw.js'),
                  template.replace('@BUILD@', build).replace("['@FILES@']", JSON.stringify(kept)));
    for (const f of [...all, 'build.json', 'sw.js']) {
        if (!/\.(html|js|json|webmanifest|wasm|data|ttf|svg)$/.test(f)) continue;
        writeFileSync(path.join(web, f + '.gz'), gzipSync(readFileSync(path.join(web, f)), {level: 9}));
    }
    console.log(`pack: build ${build}, ${kept.length} files kept offline`);
} else {
    console.error('usage: node tools/web/pack.mjs clips WAV_DIR OUT_JSON | build WEB_DIR');
    process.exit(2);
}
