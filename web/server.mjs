// Serves a folder (build-web/dist) over HTTP for the browser build: the right types for .wasm and
// .data, gzip for browsers that take it (compressed once per file version and kept), validators
// (ETag) with "no-cache" so that a reload asks whether a file changed and gets a 304 when not.
//
//   node web/server.mjs DIR [--host H] [--port N]     (defaults 127.0.0.1 and 8080)
// Prints "serving DIR at http://H:N/" once it listens; stops on SIGINT or SIGTERM.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';
import { createHash } from 'node:crypto';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
};

function usage(message) {
  if (message) console.error(`server: ${message}`);
  console.error('usage: node web/server.mjs DIR [--host H] [--port N]');
  process.exit(2);
}

const args = process.argv.slice(2);
let root = null;
let host = '127.0.0.1';
let port = 8080;
for (let i = 0; i < args.length; ++i) {
  const arg = args[i];
  if (arg === '--host' || arg === '--port') {
    const value = args[++i];
    if (value === undefined) usage(`${arg} needs a value`);
    if (arg === '--host') host = value;
    else {
      port = Number(value);
      if (!Number.isInteger(port) || port < 0 || port > 65535) usage(`--port wants 0 to 65535, not '${value}'`);
    }
  } else if (!root) {
    root = resolve(arg);
  } else {
    usage(`unexpected argument '${arg}'`);
  }
}
if (!root) usage('the folder to serve is missing');

const cache = new Map(); // path -> { mtimeMs, size, body, gzip, etag }

async function load(file) {
  const info = await stat(file);
  if (!info.isFile()) return null;
  const known = cache.get(file);
  if (known && known.mtimeMs === info.mtimeMs && known.size === info.size) return known;
  const body = await readFile(file);
  const etag = '"' + createHash('sha1').update(body).digest('hex').slice(0, 20) + '"';
  const entry = { mtimeMs: info.mtimeMs, size: info.size, body, gzip: null, etag };
  cache.set(file, entry);
  return entry;
}

const server = createServer(async (request, response) => {
  try {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    const url = new URL(request.url, 'http://localhost');
    let path = decodeURIComponent(url.pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    const entry = await load(file).catch(() => null);
    if (!entry) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      ETag: entry.etag,
      Vary: 'Accept-Encoding',
      'x-decoded-length': String(entry.body.length),
    };
    if (request.headers['if-none-match'] === entry.etag) {
      response.writeHead(304, headers).end();
      return;
    }
    let body = entry.body;
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      if (!entry.gzip) entry.gzip = gzipSync(entry.body, { level: 6 });
      body = entry.gzip;
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = String(body.length);
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  } catch (error) {
    response.writeHead(500, { 'Content-Type': 'text/plain' }).end(String(error));
  }
});

server.on('error', (error) => {
  console.error(`server: cannot listen on ${host}:${port}: ${error.message}`);
  process.exit(1);
});
server.listen(port, host, () => {
  const address = server.address();
  const shown = address.family === 'IPv6' ? `[${address.address}]` : address.address;
  console.log(`serving ${root} at http://${shown}:${address.port}/`);
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));
