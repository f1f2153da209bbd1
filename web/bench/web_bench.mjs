// The browser build's figures, measured with Debian's chromium headless (software WebGL through
// SwiftShader) against build-web/dist served from 127.0.0.1:
//   transfer  the bytes a first visit downloads (gzip as web/server.mjs sends them; goal 3 MB),
//             and every file of dist gzipped
//   cold      navigation to the game's first frame with an empty profile (no cache), median of N
//   warm      the same with the profile of an earlier visit (HTTP cache, compiled code), median of N
//   frames    frame rate and main-thread time per frame while the autopilot plays, at 412×915,
//             pixel ratio 1 (and, for comparison, the phone's 2.625, drawn at the page's cap of 2)
//
//   node web/bench/web_bench.mjs [--runs N] [--seconds S]
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { distDir, startBrowser, startServer } from '../tests/browser.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? Number(args[i + 1]) : fallback;
};
const runs = option('--runs', 5);
const seconds = option('--seconds', 10);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mb = (bytes) => (bytes / 1e6).toFixed(2) + ' MB';

function transfer() {
  let raw = 0, gz = 0;
  const files = [];
  for (const name of readdirSync(distDir)) {
    const file = join(distDir, name);
    if (!statSync(file).isFile()) continue;
    const body = readFileSync(file);
    const packed = gzipSync(body, { level: 6 }).length;
    raw += body.length;
    gz += packed;
    files.push(`${name} ${mb(body.length)} -> ${mb(packed)}`);
  }
  return { raw, gz, files };
}

/// Navigates to `url` and waits for the game's first frame; `sent` collects the bytes each file
/// took on the wire (its encoded body and headers).
async function firstFrame(context, url, sent = null) {
  const page = context.pages()[0] || (await context.newPage());
  const pending = [];
  const listener = (response) => {
    pending.push(response.request().sizes().then((size) => {
      sent[new URL(response.url()).pathname] = size.responseBodySize + size.responseHeadersSize;
    }).catch(() => {}));
  };
  if (sent) page.on('response', listener);
  await page.goto(url);
  await page.waitForFunction(() => window.ringfallStats && window.ringfallStats.firstFrameMs !== null, null,
    { timeout: 60000, polling: 10 });
  const ms = await page.evaluate(() => window.ringfallStats.firstFrameMs);
  if (sent) {
    await page.waitForLoadState('networkidle');
    await Promise.all(pending);
    page.off('response', listener);
  }
  return ms;
}

async function startTimes(server) {
  const url = `${server.url}?consent=yes`;
  const cold = [];
  const sent = {};
  for (let i = 0; i < runs; ++i) {
    const browser = await startBrowser();
    cold.push(await firstFrame(browser.context, url, i === 0 ? sent : null));
    await browser.close();
  }
  const browser = await startBrowser();
  await firstFrame(browser.context, url);
  const warm = [];
  for (let i = 0; i < runs; ++i) warm.push(await firstFrame(browser.context, url));
  await browser.close();
  return { cold, warm, sent };
}

async function frames(server, pixelRatio) {
  const browser = await startBrowser();
  const page = browser.context.pages()[0] || (await browser.context.newPage());
  const cdp = await browser.context.newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 412, height: 915, deviceScaleFactor: pixelRatio,
    mobile: true });
  await page.goto(`${server.url}?seed=1&autoplay`);
  await page.waitForFunction(() => window.ringfallStats.firstFrameMs !== null, null, { timeout: 60000 });
  await page.waitForTimeout(2000); // past the consent and the first level's opening
  await cdp.send('Performance.enable');
  const metric = (list, name) => list.find((m) => m.name === name).value;
  const before = (await cdp.send('Performance.getMetrics')).metrics;
  const measured = await page.evaluate((ms) => new Promise((resolve) => {
    const gaps = [];
    let last = performance.now();
    const start = last;
    const step = (now) => {
      gaps.push(now - last);
      last = now;
      if (now - start < ms) requestAnimationFrame(step);
      else resolve({ gaps, elapsed: now - start, width: document.getElementById('canvas').width,
        height: document.getElementById('canvas').height });
    };
    requestAnimationFrame(step);
  }), seconds * 1000);
  const after = (await cdp.send('Performance.getMetrics')).metrics;
  await browser.close();
  const n = measured.gaps.length;
  const sorted = [...measured.gaps].sort((a, b) => a - b);
  return {
    pixelRatio,
    canvas: `${measured.width}×${measured.height}`,
    fps: (n * 1000) / measured.elapsed,
    p50: sorted[Math.floor(n * 0.5)],
    p95: sorted[Math.floor(n * 0.95)],
    slow: measured.gaps.filter((g) => g > 1000 / 50).length / n,
    scriptMs: ((metric(after, 'ScriptDuration') - metric(before, 'ScriptDuration')) * 1000) / n,
    taskMs: ((metric(after, 'TaskDuration') - metric(before, 'TaskDuration')) * 1000) / n,
  };
}

const server = await startServer();
try {
  const t = transfer();
  console.log(`dist: ${mb(t.gz)} gzip (${mb(t.raw)} as built), music.wav only for a browser without Opus`);
  for (const line of t.files) console.log(`  ${line}`);
  const s = await startTimes(server);
  const list = (values) => values.map((v) => v.toFixed(0)).join(', ');
  const wire = Object.values(s.sent).reduce((a, b) => a + b, 0);
  console.log(`sent on a first visit: ${mb(wire)} (` +
    Object.entries(s.sent).map(([path, bytes]) => `${path} ${mb(bytes)}`).join(', ') + ')');
  console.log(`cold start to first frame: median ${median(s.cold).toFixed(0)} ms (${list(s.cold)}; goal 2000)`);
  console.log(`warm start to first frame: median ${median(s.warm).toFixed(0)} ms (${list(s.warm)}; goal 500)`);
  for (const ratio of [1, 2.625]) {
    const f = await frames(server, ratio);
    console.log(`frames at 412×915, pixel ratio ${ratio} (canvas ${f.canvas}): ${f.fps.toFixed(1)} fps, ` +
      `frame gap p50 ${f.p50.toFixed(1)} ms / p95 ${f.p95.toFixed(1)} ms, ${(f.slow * 100).toFixed(1)}% of frames ` +
      `over 20 ms; main thread ${f.taskMs.toFixed(2)} ms a frame (script ${f.scriptMs.toFixed(2)} ms)`);
  }
} finally {
  server.close();
}
