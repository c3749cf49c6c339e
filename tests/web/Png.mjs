// Reads the PNGs Chromium's screenshots are (8-bit RGB or RGBA, not interlaced) into {width, height, channels, data}.
import {inflateSync} from 'node:zlib';

export function readPng(buffer) {
    let at = 8, width = 0, height = 0, channels = 0;
    const idat = [];
    while (at < buffer.length) {
        const length = buffer.readUInt32BE(at), type = buffer.toString('ascii', at + 4, at + 8);
        const body = buffer.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNGs');
            channels = {2: 3, 6: 4}[body[9]];
            if (!channels) throw new Error('only RGB and RGBA PNGs');
        } else if (type === 'IDAT') {
            idat.push(body);
        }
        at += 12 + length;
    }
    const raw = inflateSync(Buffer.concat(idat));
    const stride = width * channels, data = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let x = 0; x < stride; ++x) {
            const a = x >= channels ? data[y * stride + x - channels] : 0;
            const b = y > 0 ? data[(y - 1) * stride + x] : 0;
            const c = x >= channels && y > 0 ? data[(y - 1) * stride + x - channels] : 0;
            const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
            const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
            data[y * stride + x] = (line[x] + predictor) & 0xFF;
        }
    }
    return {width, height, channels, data};
}

// The share of the picture's pixels that are black (each channel below 8).
export function blackShare(png) {
    let black = 0;
    for (let i = 0; i < png.data.length; i += png.channels)
        if (png.data[i] < 8 && png.data[i + 1] < 8 && png.data[i + 2] < 8) ++black;
    return black / (png.width * png.height);
}
