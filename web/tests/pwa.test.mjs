// The page as an app a phone installs: its manifest and icons, the service worker that keeps the
// build so the game starts and plays with the network gone, a rebuild that the page announces and
// the next start takes, and the notch's safe area handed to the game. One phone's browser profile
// (412×915, touch) over a copy of build-web/dist that the rebuild changes; the server is stopped
// while the phone is offline, so nothing can come from it.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { distDir, repoRoot, startBrowser, startServer } from './browser.mjs';
import { GamePage } from './game_page.mjs';
import { decodePng } from './png.mjs';

const outputDir = join(repoRoot, 'build-web', 'test-output');
mkdirSync(outputDir, { recursive: true });
const kUpdateNotice = 'A new version is ready \u2014 it starts next time';

/// Runs `body`, keeping a screenshot and the console of the page when it fails.
async function keepingScreenshot(game, name, body) {
  try {
    await body();
  } catch (error) {
    try {
      const file = join(outputDir, `pwa-${name}.png`);
      writeFileSync(file, await game.page.screenshot());
      writeFileSync(join(outputDir, `pwa-${name}.console.txt`), game.console.join('\n') + '\n');
      error.message += `\n(screenshot: ${file})`;
    } catch {
      // the page is gone; the error says enough
    }
    throw error;
  }
}

/// The build the page runs (pwa.js marks the page with it).
function runningBuild(page) {
  return page.evaluate(() => document.documentElement.dataset.build);
}

/// The names of the page's caches, once `accept` takes them (polled: a page function's promise is
/// not waited for by waitForFunction).
async function waitForCaches(page, accept, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const names = await page.evaluate(() => caches.keys());
    if (accept(names)) return names;
    if (Date.now() >= end) throw new Error(`the caches stayed ${JSON.stringify(names)}`);
    await page.waitForTimeout(100);
  }
}

describe('a phone that installs the game', () => {
  let dist, server, port, browser, game, firstBuild;
  before(async () => {
    // A copy of the build, so that the rebuild below can change it.
    dist = mkdtempSync(join(tmpdir(), 'ringfall-pwa-dist-'));
    cpSync(distDir, dist, { recursive: true });
    server = await startServer(dist);
    port = Number(new URL(server.url).port);
    browser = await startBrowser();
    game = new GamePage(browser.context.pages()[0] || (await browser.context.newPage()), server.url);
  });
  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
    if (dist) rmSync(dist, { recursive: true, force: true });
  });

  it('finds a manifest to install from, its icons at their sizes, and the meta tags of an app', async () => {
    await keepingScreenshot(game, 'manifest', async () => {
      await game.load('consent=yes&trace=console');
      const page = game.page;
      const got = await page.evaluate(async () => {
        const response = await fetch(document.querySelector('link[rel=manifest]').href);
        return { type: response.headers.get('content-type'), text: await response.text() };
      });
      assert.match(got.type, /^application\/manifest\+json/);
      const manifest = JSON.parse(got.text);
      assert.equal(manifest.name, 'Ringfall');
      assert.equal(manifest.short_name, 'Ringfall');
      assert.equal(manifest.start_url, './');
      assert.equal(manifest.scope, './');
      assert.equal(manifest.display, 'fullscreen');
      assert.deepEqual(manifest.display_override, ['fullscreen', 'standalone']);
      assert.equal(manifest.orientation, 'portrait');
      // The first theme's sky: its top for the bars, its foot for the splash screen.
      const theme = JSON.parse(readFileSync(join(repoRoot, 'assets', 'resources', 'Themes.json'), 'utf8')).themes[0];
      assert.equal(manifest.theme_color, theme.background.top.toLowerCase());
      assert.equal(manifest.background_color, theme.background.bottom.toLowerCase());

      const icons = [...manifest.icons, { src: await page.evaluate(() =>
        document.querySelector('link[rel=apple-touch-icon]').getAttribute('href')), sizes: '180x180', purpose: 'any' }];
      assert.deepEqual(manifest.icons.map((i) => `${i.sizes} ${i.purpose}`),
        ['192x192 any', '512x512 any', '512x512 maskable']);
      for (const icon of icons) {
        const response = await page.request.get(new URL(icon.src, server.url).href);
        assert.equal(response.status(), 200, icon.src);
        assert.equal(response.headers()['content-type'], 'image/png', icon.src);
        const png = decodePng(await response.body());
        assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
        // A maskable icon is cut to the launcher's shape: it is opaque to its corners.
        if (icon.purpose === 'maskable') assert.equal(png.pixels[3], 255, `${icon.src} has an opaque corner`);
      }

      const meta = await page.evaluate(() => ({
        viewport: document.querySelector('meta[name=viewport]').content,
        theme: document.querySelector('meta[name=theme-color]').content,
        apple: document.querySelector('meta[name=apple-mobile-web-app-capable]').content,
      }));
      for (const part of ['width=device-width', 'user-scalable=no', 'maximum-scale=1', 'viewport-fit=cover'])
        assert.ok(meta.viewport.includes(part), `the viewport has ${part}: ${meta.viewport}`);
      assert.equal(meta.theme, manifest.theme_color);
      assert.equal(meta.apple, 'yes');

      // What the browser itself makes of it: the manifest parses and nothing stops an install.
      const cdp = await browser.context.newCDPSession(page);
      const parsed = await cdp.send('Page.getAppManifest');
      assert.deepEqual(parsed.errors, []);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      await cdp.detach();
    });
  });

  it('starts and plays a level with the network gone, after the first visit', async () => {
    await keepingScreenshot(game, 'offline', async () => {
      const page = game.page;
      await page.waitForFunction(() => window.ringfallPwa.worker === 'active' && navigator.serviceWorker.controller,
        null, { timeout: 30000 });
      firstBuild = await runningBuild(page);
      assert.match(firstBuild, /^[0-9a-f]{16}$/);
      assert.deepEqual(await page.evaluate(() => caches.keys()), [`ringfall-${firstBuild}`]);

      await server.close();
      await browser.context.setOffline(true);
      await game.load('seed=3&autoplay&levels=1&trace=console');
      assert.equal(await runningBuild(page), firstBuild);
      await game.waitForEnd(5 * 60 * 1000);
      assert.equal(game.trace.filter((e) => e.event === 'level_started').length, 1);
      assert.equal(game.trace.filter((e) => e.event === 'level_over').length, 1);
      // The program's code is still served as code (streamed compilation needs its type).
      const wasm = await page.evaluate(() => fetch('ringfall.wasm').then((r) => r.headers.get('content-type')));
      assert.equal(wasm, 'application/wasm');
    });
  });

  it('says a rebuilt page is ready, and runs it from the next start on', async () => {
    await keepingScreenshot(game, 'rebuild', async () => {
      const page = game.page;
      // The rebuild: one changed file, stamped again as the build stamps it.
      appendFileSync(join(dist, 'page.css'), '\n/* rebuilt */\n');
      const stamped = execFileSync(process.execPath, [join(repoRoot, 'web', 'pwa', 'build.mjs'), dist],
        { encoding: 'utf8' });
      const newBuild = /pwa build: ([0-9a-f]{16})/.exec(stamped)[1];
      assert.notEqual(newBuild, firstBuild);
      server = await startServer(dist, port);
      await browser.context.setOffline(false);

      // The start after the rebuild: the stored build plays, the new one is fetched beside it and
      // takes over from the browser's side once this game has everything, without a reload.
      await game.load('consent=yes&trace=console');
      assert.equal(await runningBuild(page), firstBuild);
      await page.waitForFunction(() => window.ringfallPwa.updateReady, null, { timeout: 30000 });
      assert.ok((await page.locator('#notices').innerText()).includes(kUpdateNotice), 'the notice is shown');
      await waitForCaches(page, (names) => names.length === 1 && names[0] === `ringfall-${newBuild}`);
      await game.waitForTrace((e) => e.event === 'level_started');
      assert.equal(await runningBuild(page), firstBuild, 'the game in play is not reloaded');
      assert.equal(await page.evaluate(() => window.ringfallStats.failed), null);

      // The next start runs the new build, from its cache: the network is gone again.
      await server.close();
      await browser.context.setOffline(true);
      await game.load('consent=yes&trace=console');
      assert.equal(await runningBuild(page), newBuild);
      const css = await page.evaluate(() => fetch('page.css').then((r) => r.text()));
      assert.ok(css.includes('/* rebuilt */'), 'the new build\'s files are served');
      assert.ok(!(await page.locator('#notices').innerText()).includes(kUpdateNotice), 'nothing is left to announce');
      assert.deepEqual(await page.evaluate(() => caches.keys()), [`ringfall-${newBuild}`]);
      await browser.context.setOffline(false);
    });
  });

  it('hands the game the safe area of a phone with a notch, again after a rotation', async () => {
    await keepingScreenshot(game, 'safe-area', async () => {
      const page = game.page;
      const cdp = await browser.context.newCDPSession(page);
      const set = () => page.evaluate(() => Module.ringfallSafeAreaSet);
      // What the game took, in window pixels: here a CSS pixel each (the window is the page's size).
      for (const [width, height, insets] of [[412, 915, { top: 47, bottom: 34, left: 0, right: 0 }],
        [915, 412, { top: 0, bottom: 21, left: 47, right: 47 }]]) {
        await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
        await page.setViewportSize({ width, height });
        await page.evaluate(() => dispatchEvent(new Event('resize')));
        await page.waitForFunction((want) => {
          const s = Module.ringfallSafeAreaSet;
          return s && s.top === want.top && s.bottom === want.bottom && s.left === want.left && s.right === want.right;
        }, insets, { timeout: 10000 }).catch(async () => {
          assert.fail(`the game took ${JSON.stringify(await set())} for ${JSON.stringify(insets)} at ${width}×${height}`);
        });
      }
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
      await page.setViewportSize({ width: 412, height: 915 });
      await cdp.detach();
      assert.equal((await page.evaluate(() => window.ringfallStats)).failed, null);
    });
  });
});
