// Shared by the browser tests and the benchmark: the page's server on a free loopback port,
// Debian's chromium (found on PATH, or $RINGFALL_CHROMIUM) started through playwright-core with a
// fresh profile, and a phone's emulation.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const repoRoot = resolve(here, '..', '..');
export const distDir = process.env.RINGFALL_WEB_DIST || join(repoRoot, 'build-web', 'dist');

/// A phone in portrait: 412×915 CSS pixels at a device pixel ratio of 2.625, with touch.
export const phone = {
  viewport: { width: 412, height: 915 },
  deviceScaleFactor: 2.625,
  isMobile: true,
  hasTouch: true,
};

export function chromiumPath() {
  if (process.env.RINGFALL_CHROMIUM) return process.env.RINGFALL_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH (scripts/setup installs Debian\'s; or set RINGFALL_CHROMIUM)');
}

/// Serves `dir` on 127.0.0.1 at `port` (0: a free one); resolves to { url, close }.
export function startServer(dir = distDir, port = 0) {
  return new Promise((resolvePromise, reject) => {
    const child = spawn(process.execPath, [join(repoRoot, 'web', 'server.mjs'), dir, '--port', String(port)], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    let seen = '';
    child.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = /at (http:\/\/\S+)/.exec(seen);
      // close() resolves once the server has gone (its port is free again).
      const close = () => new Promise((done) => {
        if (child.exitCode !== null || child.signalCode !== null) return done();
        child.once('exit', () => done());
        child.kill('SIGTERM');
      });
      if (m) resolvePromise({ url: m[1], close });
    });
    child.on('exit', (code) => reject(new Error(`the server ended (${code}) before it listened`)));
  });
}

/// Starts chromium headless with software WebGL 2 and a fresh profile; resolves to { browser, close }.
export async function startBrowser(extraArgs = []) {
  const profile = mkdtempSync(join(tmpdir(), 'ringfall-chromium-'));
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args: [
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--autoplay-policy=no-user-gesture-required',
      ...extraArgs,
    ],
    ...phone,
  });
  return {
    context: browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
