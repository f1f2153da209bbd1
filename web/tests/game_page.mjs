// The game's page as a test drives it: loads with flags, the trace lines and console lines of the
// current load, touches through the browser's own touch input (CDP), and the page's visibility.

export class GamePage {
  constructor(page, baseUrl) {
    this.page = page;
    this.baseUrl = baseUrl;
    this.trace = [];
    this.console = [];
    this.waiters = [];
    this.cdp = null;
    page.on('console', (message) => this.heard(message.text()));
    page.on('pageerror', (error) => this.heard(`page error: ${error.message}`));
  }

  heard(text) {
    this.console.push(text);
    if (text.startsWith('trace ')) {
      const event = JSON.parse(text.slice(6));
      this.trace.push(event);
    }
    for (const waiter of this.waiters.slice()) waiter();
  }

  /// Opens the page with `query` (without '?') and waits for the game's first frame.
  async load(query, timeout = 60000) {
    this.trace = [];
    this.console = [];
    await this.page.goto(`${this.baseUrl}?${query}`);
    await this.page.waitForFunction(() => window.ringfallStats && (window.ringfallStats.firstFrameMs !== null ||
      window.ringfallStats.failed), null, { timeout });
    const failed = await this.page.evaluate(() => window.ringfallStats.failed);
    if (failed) throw new Error(`the game failed to start: ${failed}`);
    await this.page.locator('#loading').waitFor({ state: 'hidden', timeout }); // its fade is over
  }

  /// The first trace event of this load that `match` accepts, waiting for it.
  waitForTrace(match, timeout = 60000) {
    return new Promise((resolve, reject) => {
      const check = () => {
        const found = this.trace.find(match);
        if (!found) return false;
        this.waiters = this.waiters.filter((w) => w !== check);
        clearTimeout(timer);
        resolve(found);
        return true;
      };
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== check);
        const last = this.trace.slice(-5).map((e) => JSON.stringify(e)).join('\n');
        reject(new Error(`no such trace event within ${timeout} ms; the last ones:\n${last}`));
      }, timeout);
      if (!check()) this.waiters.push(check);
    });
  }

  /// Waits until the run says it has ended (a level budget spent).
  async waitForEnd(timeout) {
    await this.page.waitForFunction(() => window.ringfallStats.ended || window.ringfallStats.failed, null,
      { timeout, polling: 500 });
    const failed = await this.page.evaluate(() => window.ringfallStats.failed);
    if (failed) throw new Error(`the run failed: ${failed}`);
  }

  async touches() {
    if (!this.cdp) this.cdp = await this.page.context().newCDPSession(this.page);
    return this.cdp;
  }

  async touch(type, points) {
    const cdp = await this.touches();
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  }

  /// One finger down and up at (x, y), CSS pixels.
  async tap(x, y) {
    await this.touch('touchStart', [{ x, y, id: 1 }]);
    await this.page.waitForTimeout(60);
    await this.touch('touchEnd', []);
  }

  /// One finger from `from` to `to` in small steps over about half a second.
  async drag(from, to, steps = 12) {
    await this.touch('touchStart', [{ x: from.x, y: from.y, id: 1 }]);
    for (let i = 1; i <= steps; ++i) {
      const x = from.x + ((to.x - from.x) * i) / steps, y = from.y + ((to.y - from.y) * i) / steps;
      await this.touch('touchMove', [{ x, y, id: 1 }]);
      await this.page.waitForTimeout(40);
    }
    await this.touch('touchEnd', []);
  }

  /// Puts the page in the background (or back): what a browser reports when its tab is switched
  /// away, as document.visibilityState and a visibilitychange event. A headless browser has no tabs
  /// to switch, so the report is made here.
  async setHidden(hidden) {
    await this.page.evaluate((h) => {
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  }
}
