// Writes the first face of a TrueType collection (.ttc) as a font file of its own (.ttf): browsers load only single
// fonts as web fonts. Usage: node tools/web/ttc-face.mjs IN.ttc OUT.ttf
import {readFileSync, writeFileSync} from 'node:fs';

const [input, output] = process.argv.slice(2);
const ttc = readFileSync(input);
if (ttc.toString('latin1', 0, 4) !== 'ttcf') throw new Error(`${input} is not a font collection`);
const face = ttc.readUInt32BE(12);  // the first face's table directory
const tables = ttc.readUInt16BE(face + 4);
const records = [];
for (let i = 0; i < tables; ++i) {
    const at = face + 12 + 16 * i;
    records.push({tag: ttc.subarray(at, at + 4), checksum: ttc.readUInt32BE(at + 4), offset: ttc.readUInt32BE(at + 8),
                  length: ttc.readUInt32BE(at + 12)});
}
const headerLength = 12 + 16 * tables;
let size = headerLength;
for (const r of records) size += (r.length + 3) & ~3;
const out = Buffer.alloc(size);
ttc.copy(out, 0, face, face + 12);
let data = headerLength;
records.forEach((r, i) => {
    const at = 12 + 16 * i;
    r.tag.copy(out, at);
    out.writeUInt32BE(r.checksum, at + 4);
    out.writeUInt32BE(data, at + 8);
    out.writeUInt32BE(r.length, at + 12);
    ttc.copy(out, data, r.offset, r.offset + r.length);
    data += (r.length + 3) & ~3;
});
writeFileSync(output, out);
