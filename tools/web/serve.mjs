// Serves a folder (the browser build, build/web) over HTTP on loopback only.
//   node tools/web/serve.mjs DIR [PORT]     prints "serving DIR at http://127.0.0.1:PORT/" (PORT 0: any free one)
// Also imported by the browser test: serve(dir, port) resolves to {server, url}.
import {createReadStream, promises as fs} from 'node:fs';
import {createServer} from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.ttf': 'font/ttf',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
    '.json': 'application/json',
};

export function serve(dir, port = 0) {
    const root = path.resolve(dir);
    const server = createServer(async (request, reply) => {
        const send = (status, text) => {
            reply.writeHead(status, {'Content-Type': 'text/plain; charset=utf-8'});
            reply.end(text + '\n');
        };
        if (request.method !== 'GET' && request.method !== 'HEAD') return send(405, 'only GET and HEAD');
        let relative;
        try {
            relative = decodeURIComponent(new URL(request.url, 'http://host').pathname);
        } catch {
            return send(400, 'bad path');
        }
        if (relative.endsWith('/')) relative += 'index.html';
        const file = path.join(root, relative);
        if (file !== root && !file.startsWith(root + path.sep)) return send(403, 'outside the served folder');
        let stat;
        try {
            stat = await fs.stat(file);
        } catch {
            return send(404, 'no such file');
        }
        if (!stat.isFile()) return send(404, 'not a file');
        reply.writeHead(200, {
            'Content-Type': types[path.extname(file)] || 'application/octet-stream',
            'Content-Length': stat.size,
            'Cache-Control': 'no-cache',
        });
        if (request.method === 'HEAD') return reply.end();
        createReadStream(file).pipe(reply);
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => {
            resolve({server, url: `http://127.0.0.1:${server.address().port}/`});
        });
    });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const [dir, port] = process.argv.slice(2);
    if (!dir) {
        console.error('usage: node tools/web/serve.mjs DIR [PORT]');
        process.exit(2);
    }
    serve(dir, Number(port || 8000)).then(({url}) => console.log(`serving ${dir} at ${url}`), (error) => {
        console.error(`serve: ${error.message}`);
        process.exit(1);
    });
}
