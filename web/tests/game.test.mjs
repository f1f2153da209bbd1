// The browser build played as a phone plays it: Debian's chromium under a phone's emulation
// (412×915, pixel ratio 2.625, touch) loads the page from a server on 127.0.0.1. The steps share
// one browser profile, as one player's phone would: the consent question answered by a tap, a
// drag that turns the tower, a hidden page that pauses, three levels played by the autopilot,
// and a reload that finds the progress kept. Then two fresh profiles: a browser that refuses its
// storage, and flags that are wrong. A failing step leaves a screenshot in build-web/test-output/.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startBrowser, startServer, repoRoot } from './browser.mjs';
import { GamePage } from './game_page.mjs';
import { changedShare, decodePng, findPixels } from './png.mjs';

const outputDir = join(repoRoot, 'build-web', 'test-output');
mkdirSync(outputDir, { recursive: true });

// The consent panel's buttons, found on a screenshot in CSS pixels: Yes is the right-hand one of
// the two blue buttons, the privacy policy the pale grey one below them.
const isButtonBlue = (r, g, b) => b > 190 && r < 100 && g < 140;
const isButtonGrey = (r, g, b) => r > 215 && r < 240 && g > 218 && g < 242 && b > 228 && b < 250 && b - r > 6;
async function consentButtons(page) {
  const shot = decodePng(await page.screenshot({ scale: 'css' }));
  const yes = findPixels(shot, isButtonBlue, { x: 0.5, y: 0, w: 0.5, h: 1 });
  assert.ok(yes, 'the Yes button is on the screen');
  const below = (yes.bottom + 1) / shot.height;
  const privacy = findPixels(shot, isButtonGrey, { x: 0.2, y: below, w: 0.6, h: Math.min(0.2, 1 - below) });
  assert.ok(privacy, 'the privacy policy button is below Yes');
  return { yes, privacy };
}
// The menu's buttons along the bottom of the 412×915 phone (fractions of the page).
const kMenu = { x: 0, y: 0.86, w: 1, h: 0.09 };

let server;

before(async () => {
  server = await startServer();
});
after(() => server && server.close());

/// Runs `body`, keeping a screenshot of the page when it fails.
async function keepingScreenshot(game, name, body) {
  try {
    await body();
  } catch (error) {
    try {
      const file = join(outputDir, `${name}.png`);
      writeFileSync(file, await game.page.screenshot());
      writeFileSync(join(outputDir, `${name}.console.txt`), game.console.join('\n') + '\n');
      error.message += `\n(screenshot: ${file})`;
    } catch {
      // the page is gone; the error says enough
    }
    throw error;
  }
}

describe("one player's phone", () => {
  let browser, game;
  before(async () => {
    browser = await startBrowser();
    game = new GamePage(browser.context.pages()[0] || (await browser.context.newPage()), server.url);
  });
  after(async () => browser && browser.close());

  it('asks for consent on the first start and takes the answer from a tap', async () => {
    await keepingScreenshot(game, 'consent', async () => {
      await game.load('trace=console');
      await game.waitForTrace((e) => e.event === 'panel' && e.name === 'ConsentPanel' && e.state === 'Show');
      const { yes } = await consentButtons(game.page);
      await game.tap(yes.x, yes.y);
      const answer = await game.waitForTrace((e) => e.event === 'consent_answered');
      assert.equal(answer.value, true);
      const started = await game.waitForTrace((e) => e.event === 'level_started');
      assert.equal(started.level, 1);
      assert.ok(!game.console.some((line) => /music/.test(line)), 'the music arrived as Opus and was decoded');
    });
  });

  it('turns the tower under a dragging finger', async () => {
    await keepingScreenshot(game, 'drag', async () => {
      await game.waitForTrace((e) => e.event === 'panel' && e.name === 'FadeEffectPanel' && e.state === 'Hide');
      await game.page.waitForTimeout(1500); // the level's opening settles
      const before1 = decodePng(await game.page.screenshot());
      await game.page.waitForTimeout(400);
      const before2 = decodePng(await game.page.screenshot());
      await game.drag({ x: 120, y: 520 }, { x: 300, y: 520 });
      await game.page.waitForTimeout(500);
      const after = decodePng(await game.page.screenshot());
      // The menu (the balls, how to play, the settings) stays until the tower is turned, and goes
      // as soon as it is: a tower that did not turn leaves it there.
      const still = changedShare(before1, before2, kMenu);
      const gone = changedShare(before2, after, kMenu);
      assert.ok(still < 0.02, `the menu changed without a drag (${still} of its pixels)`);
      assert.ok(gone > 0.25, `the menu stayed: the drag did not turn the tower (${gone} of its pixels changed)`);
      assert.equal(game.trace.filter((e) => e.event === 'button').length, 1, 'the drag pressed no button');
    });
  });

  it('pauses while the page is hidden and shows the pause overlay on return', async () => {
    await keepingScreenshot(game, 'hidden', async () => {
      await game.setHidden(true);
      await game.waitForTrace((e) => e.event === 'paused' && e.value === true);
      const frozen = await game.page.evaluate(() => window.ringfallStats);
      assert.equal(frozen.failed, null);
      await game.setHidden(false);
      const overlay = await game.waitForTrace((e) => e.event === 'panel' && /Pause/.test(e.name) && e.state === 'Show');
      assert.ok(overlay);
      assert.equal(game.trace.filter((e) => e.event === 'paused' && e.value === false).length, 0,
        'the game stays paused until the player resumes');
    });
  });

  let lastLevel = 0;
  it('plays three levels with the autopilot, each in the trace', async () => {
    await keepingScreenshot(game, 'autoplay', async () => {
      await game.load('seed=7&autoplay&levels=3&trace=console');
      await game.waitForEnd(15 * 60 * 1000);
      const started = game.trace.filter((e) => e.event === 'level_started');
      const over = game.trace.filter((e) => e.event === 'level_over');
      assert.equal(over.length, 3, 'three levels ended');
      assert.equal(started.length, 3);
      const reported = game.console.filter((line) => /^level=\d+ result=(won|lost) /.test(line));
      assert.equal(reported.length, 3, 'one line per level on the console');
      let frame = 0;
      for (const e of game.trace) {
        assert.ok(e.frame >= frame, 'frames only go forward');
        frame = e.frame;
      }
      lastLevel = started[2].level + (over[2].won ? 1 : 0);
    });
  });

  it('finds the level it reached after a reload', async () => {
    await keepingScreenshot(game, 'reload', async () => {
      await game.load('trace=console');
      const started = await game.waitForTrace((e) => e.event === 'level_started');
      assert.ok(lastLevel > 1);
      assert.equal(started.level, lastLevel);
      assert.equal(game.trace.filter((e) => e.event === 'consent_shown').length, 0, 'consent is asked once');
    });
  });

  it('follows the phone turned to landscape and back, without a reload', async () => {
    await keepingScreenshot(game, 'rotate', async () => {
      const size = () => game.page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        return { w: canvas.width, h: canvas.height, cssW: canvas.clientWidth, cssH: canvas.clientHeight };
      });
      const ratio = await game.page.evaluate(() => Math.min(devicePixelRatio, Module.ringfallPixelRatioCap));
      for (const [width, height] of [[915, 412], [412, 915]]) {
        await game.page.setViewportSize({ width, height });
        await game.page.waitForFunction(([w, h]) => document.getElementById('canvas').clientWidth === w &&
          document.getElementById('canvas').clientHeight === h, [width, height]);
        await game.page.waitForTimeout(300);
        const s = await size();
        assert.equal(s.w, Math.floor(width * ratio), `canvas width at ${width}×${height}`);
        assert.equal(s.h, Math.floor(height * ratio), `canvas height at ${width}×${height}`);
      }
      assert.equal((await game.page.evaluate(() => window.ringfallStats)).failed, null);
    });
  });
});

describe('a fresh phone', () => {
  let browser, game;
  before(async () => {
    browser = await startBrowser();
    game = new GamePage(browser.context.pages()[0] || (await browser.context.newPage()), server.url);
  });
  after(async () => browser && browser.close());

  it('opens an address the player clicks with the mouse in a new tab', async () => {
    await keepingScreenshot(game, 'new-tab', async () => {
      // window.open is recorded, not carried out: a test opens no browser window.
      await game.page.addInitScript(() => {
        window.ringfallOpened = [];
        window.open = (url, target, features) => {
          window.ringfallOpened.push({ url, target, features });
          return null;
        };
      });
      await game.load('trace=console');
      await game.waitForTrace((e) => e.event === 'panel' && e.name === 'ConsentPanel' && e.state === 'Show');
      const { privacy } = await consentButtons(game.page);
      await game.page.mouse.click(privacy.x, privacy.y);
      const opened = await game.waitForTrace((e) => e.event === 'url_opened');
      const calls = await game.page.evaluate(() => window.ringfallOpened);
      assert.deepEqual(calls, [{ url: opened.url, target: '_blank', features: 'noopener' }]);
      assert.match(opened.url, /^https:\/\//);
    });
  });

  it('plays on in memory, saying so, when the browser refuses its storage', async () => {
    await keepingScreenshot(game, 'refused', async () => {
      await game.page.addInitScript(() => {
        Object.defineProperty(window, 'indexedDB', {
          get() {
            throw new DOMException('The user denied permission to access the database.', 'SecurityError');
          },
        });
      });
      await game.load('consent=yes&trace=console');
      await game.waitForTrace((e) => e.event === 'level_started');
      assert.ok(game.console.some((line) => line.includes('Progress is not being saved')), 'the player is told');
      assert.equal((await game.page.evaluate(() => window.ringfallStats)).failed, null);
    });
  });

  it('reports each wrong flag and starts with its default', async () => {
    await keepingScreenshot(game, 'flags', async () => {
      await game.load('seed=twelve&levels=-1&autoplay=maybe&colour=red&consent=yes&trace=console');
      await game.waitForTrace((e) => e.event === 'level_started');
      const stats = await game.page.evaluate(() => window.ringfallStats);
      assert.equal(stats.flagErrors.length, 4, stats.flagErrors.join('\n'));
      for (const name of ['seed=twelve', 'levels=-1', 'autoplay=maybe', 'colour=red']) {
        assert.ok(stats.flagErrors.some((text) => text.includes(`'${name}'`)), `${name} is named`);
        assert.ok(game.console.some((line) => line.includes(`'${name}'`)), `${name} is on the console`);
      }
      const shown = await game.page.locator('#notices').innerText();
      assert.match(shown, /seed=twelve/);
    });
  });
});

describe("the desktop's run", () => {
  let browser, game;
  before(async () => {
    browser = await startBrowser();
    game = new GamePage(browser.context.pages()[0] || (await browser.context.newPage()), server.url);
  });
  after(async () => browser && browser.close());

  // The desktop program of this tree (scripts/test builds it first), or $RINGFALL_NATIVE.
  const native = process.env.RINGFALL_NATIVE || join(repoRoot, 'build', 'ringfall');
  it('writes the trace the desktop headless run writes for the same seed and flags', { skip: !existsSync(native) &&
      `no desktop build at ${native}` }, async () => {
    await keepingScreenshot(game, 'same-run', async () => {
      await game.load('seed=3&autoplay&levels=1&trace=console');
      await game.waitForEnd(10 * 60 * 1000);
      const dir = mkdtempSync(join(tmpdir(), 'ringfall-native-'));
      try {
        execFileSync(native, ['--headless', '--autoplay', '--levels', '1', '--seed', '3', '--trace',
          join(dir, 'trace.jsonl'), '--data-dir', join(dir, 'data')], { stdio: ['ignore', 'ignore', 'ignore'] });
        const desktop = readFileSync(join(dir, 'trace.jsonl'), 'utf8').trimEnd().split('\n');
        const browserLines = game.console.filter((line) => line.startsWith('trace ')).map((line) => line.slice(6));
        const first = desktop.findIndex((line, i) => line !== browserLines[i]);
        assert.equal(first === -1 && desktop.length === browserLines.length, true,
          `the traces part at line ${first + 1}:\n desktop: ${desktop[first]}\n browser: ${browserLines[first]}`);
      } finally {
        rmSync(dir, { recursive: true, force: true });
      }
    });
  });
});
