// web/pwa/build.mjs over copies of build-web/dist: the build's content hash changes with any file
// and only then (a build made again from the same files must not tell every player of a new
// version), the service worker lists every file but itself, and a bad colours file is refused.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { distDir, repoRoot } from './browser.mjs';

const script = join(repoRoot, 'web', 'pwa', 'build.mjs');

function stamp(dir, ...args) {
  const run = spawnSync(process.execPath, [script, dir, ...args], { encoding: 'utf8' });
  const m = /pwa build: ([0-9a-f]{16})/.exec(run.stdout);
  return { code: run.status, build: m && m[1], stderr: run.stderr };
}

/// The file list the worker precaches.
function precached(dir) {
  const m = /const FILES = (\[.*\]);/.exec(readFileSync(join(dir, 'sw.js'), 'utf8'));
  return JSON.parse(m[1]);
}

describe("the build's stamp", () => {
  let dir;
  before(() => {
    dir = mkdtempSync(join(tmpdir(), 'ringfall-pwa-build-'));
    cpSync(distDir, dir, { recursive: true });
  });
  after(() => rmSync(dir, { recursive: true, force: true }));

  it('is the same for the same files, and new for any changed, added or renamed file', () => {
    const first = stamp(dir);
    assert.equal(first.code, 0, first.stderr);
    const worker = readFileSync(join(dir, 'sw.js'), 'utf8');
    const again = stamp(dir);
    assert.equal(again.build, first.build, 'stamped twice over the same files');
    assert.equal(readFileSync(join(dir, 'sw.js'), 'utf8'), worker);
    assert.ok(readFileSync(join(dir, 'pwa.js'), 'utf8').includes(`'${first.build}'`));

    const seen = new Set([first.build]);
    const changes = [
      ['a changed byte in the program', () => {
        const file = join(dir, 'ringfall.wasm');
        const bytes = readFileSync(file);
        bytes[bytes.length - 1] ^= 1;
        writeFileSync(file, bytes);
      }],
      ['an added icon', () => writeFileSync(join(dir, 'icons', 'extra.png'), 'x')],
      ['a renamed file', () => {
        cpSync(join(dir, 'icons', 'extra.png'), join(dir, 'icons', 'other.png'));
        rmSync(join(dir, 'icons', 'extra.png'));
      }],
    ];
    for (const [what, change] of changes) {
      change();
      const next = stamp(dir);
      assert.equal(next.code, 0, next.stderr);
      assert.ok(!seen.has(next.build), `${what} gives a new build`);
      seen.add(next.build);
    }
    assert.ok(precached(dir).includes('icons/other.png'));
    assert.ok(!precached(dir).includes('icons/extra.png'));
  });

  it('precaches every file of the build but the worker itself', () => {
    assert.equal(stamp(dir).code, 0);
    const files = precached(dir);
    assert.ok(!files.includes('sw.js'));
    for (const name of ['index.html', 'page.js', 'pwa.js', 'safe_area.js', 'ringfall.js', 'ringfall.wasm',
      'ringfall.data', 'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-maskable-512.png'])
      assert.ok(files.includes(name), `${name} is precached`);
  });

  it('refuses colours that are not colours, and a folder without the page, saying why', () => {
    const colours = join(dir, '..', `${Date.now()}-colours.json`);
    try {
      for (const [text, said] of [['{"theme_color": "#ffb88c"}', 'background_color'],
        ['{"theme_color": "orange", "background_color": "#de6262"}', 'theme_color'], ['{', colours]]) {
        writeFileSync(colours, text);
        const run = stamp(dir, '--colours', colours);
        assert.equal(run.code, 1, text);
        assert.ok(run.stderr.includes(said), `${text}: ${run.stderr}`);
      }
    } finally {
      rmSync(colours, { force: true });
    }
    const empty = mkdtempSync(join(tmpdir(), 'ringfall-pwa-empty-'));
    mkdirSync(join(empty, 'icons'));
    const run = stamp(empty);
    rmSync(empty, { recursive: true, force: true });
    assert.equal(run.code, 1);
    assert.match(run.stderr, /no index\.html/);
  });
});
