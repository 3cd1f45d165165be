// Plays the web build in Debian's Chromium, as a player would, and checks what
// the page shows, plays and keeps:
//
//   node browser_test.js BUILD_WEB_DIR HEADLESS_RUNNER DATA_DIR
//
// BUILD_WEB_DIR is served on 127.0.0.1; HEADLESS_RUNNER (the native
// gobblestamp-headless) draws the reference pictures in a scratch copy of
// DATA_DIR's sounds. Browsers count a click as permission to play sound but
// not the Escape key, and headless Chromium never holds sound back: the page
// is given an AudioContext that behaves as browsers do for users (suspended
// until the page has had a click or a key other than Escape).
'use strict';
const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {PNG} = require('pngjs');
const {serve, launch, newPage} = require('./browser');

const [webDir, runner, dataDir] = process.argv.slice(2);
if (!webDir || !runner || !dataDir) {
  console.error('usage: node browser_test.js BUILD_WEB_DIR HEADLESS_RUNNER DATA_DIR');
  process.exit(2);
}
const W = 640, H = 480;
const BAR = 32;   // the page's line of controls (page.css --bar)
const GAME_FRAMES = 3600;

// Menu rows (their tops every 35 pixels from 220) and places to point at.
const ROW = n => 237 + 35 * n;
const START_ROW = ROW(0), GLASSES_ROW = ROW(1), EXIT_ROW = ROW(5);
const MENU_X = 315;
const AIM_X = 330;   // under the belt, where a fork thrown straight up meets turkeys
const GLASSES_RC = 3;
const HUD_ROWS = 30;   // the score line at the top

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
const log = (...a) => console.log('browser test:', ...a);
let doing = 'starting';   // the step under way, named when one fails
const step = what => { doing = what; };

// --- the native runner's pictures of the same screens ---
function runnerShots(script, {best = null, glasses = null} = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gobble-web-ref-'));
  try {
    fs.mkdirSync(path.join(dir, 'data'));
    for (const f of fs.readdirSync(dataDir)) if (f.endsWith('.ogg')) fs.copyFileSync(path.join(dataDir, f), path.join(dir, 'data', f));
    const int32 = v => { const b = Buffer.alloc(4); b.writeInt32LE(v); return b; };
    if (best !== null) fs.writeFileSync(path.join(dir, 'data', 'hiscore.dat'), int32(best));
    if (glasses !== null) fs.writeFileSync(path.join(dir, 'data', 'anaglyph3d.dat'), int32(glasses));
    fs.writeFileSync(path.join(dir, 'script.txt'), script.join('\n') + '\n');
    try {
      execFileSync(path.resolve(runner), ['script.txt'], {cwd: dir, stdio: ['ignore', 'ignore', 'inherit']});
    } catch (e) {
      if (e.status !== 3) throw e;   // 3: the script's own end
    }
    const shots = {};
    for (const f of fs.readdirSync(dir)) if (f.endsWith('.png')) shots[f.slice(0, -4)] = PNG.sync.read(fs.readFileSync(path.join(dir, f)));
    return shots;
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// Share of pixels with exactly the same colour, from row `top` down.
function sameShare(a, b, top = 0) {
  assert.equal(a.width, b.width);
  assert.equal(a.height, b.height);
  let same = 0;
  for (let i = top * a.width * 4; i < a.data.length; i += 4)
    if (a.data[i] === b.data[i] && a.data[i + 1] === b.data[i + 1] && a.data[i + 2] === b.data[i + 2]) same++;
  return same / (a.width * (a.height - top));
}

// --- in the page ---
// Installed before the page's own scripts: the browsers' rule for sound, and
// a count of the sound buffers that were not silent.
function emulateAutoplayBlock() {
  const Real = window.AudioContext;
  const audio = window.testAudio = {contexts: [], heard: 0};
  const allowed = () => navigator.userActivation.hasBeenActive;
  const process = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      audio.contexts.push(this);
      if (!allowed()) Real.prototype.suspend.call(this);
    }
    resume() {
      return allowed() ? super.resume() : new Promise(() => {});
    }
    createScriptProcessor(...args) {
      const node = super.createScriptProcessor(...args);
      Object.defineProperty(node, 'onaudioprocess', {
        set(fn) {
          process.set.call(node, e => {
            fn(e);
            const out = e.outputBuffer.getChannelData(0);
            if (out.some(v => v !== 0)) audio.heard += 1;
          });
        },
        get() { return process.get.call(node); },
      });
      return node;
    }
  };
}

async function storedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const req = indexedDB.open('/saves');
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const db = req.result;
      const files = {};
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        resolve(files);
        return;
      }
      const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) {
          db.close();
          resolve(files);
          return;
        }
        if (c.value.contents) files[c.key.split('/').pop()] = Array.from(c.value.contents);
        c.continue();
      };
    };
  }));
}
const int32le = bytes => Buffer.from(bytes).readInt32LE(0);

class Player {
  constructor(browser, base) {
    this.browser = browser;
    this.base = base;
    this.errors = [];
  }

  async open() {
    const page = this.page = await newPage(this.browser, {width: W, height: H + BAR}, this.errors);
    await page.evaluateOnNewDocument(emulateAutoplayBlock);
    const t0 = Date.now();
    await page.goto(this.base, {waitUntil: 'load'});
    await page.waitForFunction(() => window.gobble && window.gobble.phase === 'ready', {timeout: 30000});
    this.readyMs = Date.now() - t0;
    const box = await (await page.$('#canvas')).boundingBox();
    assert.deepEqual([box.x, box.y, box.width, box.height], [0, 0, W, H], 'the picture is 640 x 480 at the top left');
    return page;
  }

  async clickToPlay() {
    const audioBefore = await this.page.evaluate(() => window.testAudio.contexts.map(c => c.state));
    assert.ok(!audioBefore.includes('running'), 'no sound before the click');
    const t0 = Date.now();
    await this.page.mouse.click(W / 2, H / 2);
    await this.page.waitForFunction(() => window.gobble.module && window.gobble.module.gameFrames >= 1, {timeout: 20000});
    this.firstFrameMs = Date.now() - t0;
    this.pacing = await this.page.evaluate(() => window.gobble.module.pacing);
    const audio = await this.page.evaluate(() => window.testAudio.contexts.map(c => c.state));
    assert.ok(audio.includes('running'), `sound unlocked by the click (contexts: ${audio})`);
  }

  frames() { return this.page.evaluate(() => window.gobble.module.gameFrames || 0); }

  async waitFrames(n) {
    const target = (await this.frames()) + n;
    await this.page.waitForFunction(t => window.gobble.module.gameFrames >= t, {timeout: 30000, polling: 'raf'}, target);
  }

  async key(name) {
    await this.page.keyboard.press(name);
    await this.waitFrames(3);
  }

  async point(x, y) {
    await this.page.mouse.move(x + 0.5, y + 0.5);
    await this.waitFrames(2);
  }

  async click(x, y) {
    await this.page.mouse.move(x + 0.5, y + 0.5);
    await this.page.mouse.down();
    await this.waitFrames(1);
    await this.page.mouse.up();
    await this.waitFrames(3);
  }

  async shot() {
    const png = await this.page.screenshot({type: 'png', clip: {x: 0, y: 0, width: W, height: H}});
    return PNG.sync.read(Buffer.from(png));
  }

  async file(name) {
    return this.page.evaluate(n => {
      try {
        return Array.from(window.gobble.module.FS.readFile('/saves/' + n));
      } catch (e) {
        return null;
      }
    }, name);
  }
}

// Each pixel as a k x k block.
function enlarged(img, k) {
  const out = new PNG({width: img.width * k, height: img.height * k});
  for (let y = 0; y < out.height; y++) {
    for (let x = 0; x < out.width; x++) {
      const from = ((y / k | 0) * img.width + (x / k | 0)) * 4, to = (y * out.width + x) * 4;
      img.data.copy(out.data, to, from, from + 4);
    }
  }
  return out;
}

async function playsWithoutWebGL(base, title, expectSame) {
  const browser = await launch(['--disable-webgl', '--disable-3d-apis']);
  try {
    const errors = [];
    const page = await newPage(browser, {width: 2 * W, height: 2 * H + BAR}, errors);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
    await cdp.send('Network.emulateNetworkConditions',
      {offline: false, latency: 20, downloadThroughput: 4e6 / 8, uploadThroughput: 4e6 / 8});
    await page.goto(base, {waitUntil: 'domcontentloaded'});
    const seen = [];
    for (;;) {
      const [phase, value] = await page.evaluate(() => {
        const bar = document.getElementById('loading');
        return [window.gobble && window.gobble.phase, bar ? bar.value : null];
      });
      if (phase === 'ready') break;
      assert.notEqual(phase, 'failed', 'the page loaded');
      if (value !== null && value !== seen[seen.length - 1]) seen.push(value);
      await sleep(50);
    }
    const between = seen.filter(v => v > 0 && v < 1);
    assert.ok(between.length >= 3 && seen.every((v, i) => i === 0 || v >= seen[i - 1]),
      `the progress bar moved forward while loading (${seen.map(v => v.toFixed(2)).join(' ')})`);
    const [lastStart, firstEnd] = await page.evaluate(() => {
      const files = performance.getEntriesByType('resource').filter(e => /gobblestamp\.(wasm|data|js)$/.test(e.name));
      return files.length === 3 ? [Math.max(...files.map(e => e.startTime)), Math.min(...files.map(e => e.responseEnd))] : [1, 0];
    });
    assert.ok(lastStart < firstEnd, 'the module, its script and the sounds download side by side');
    await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});

    assert.ok(await page.evaluate(() => !document.createElement('canvas').getContext('webgl')), 'no WebGL here');
    await page.mouse.click(W, H);
    await page.waitForFunction(() => window.gobble.module && window.gobble.module.gameFrames >= 1, {timeout: 20000});
    const frames = () => page.evaluate(() => window.gobble.module.gameFrames);
    const waitFrames = async n => {
      const target = (await frames()) + n;
      await page.waitForFunction(t => window.gobble.module.gameFrames >= t, {timeout: 30000, polling: 'raf'}, target);
    };
    await page.keyboard.press('Escape');
    await waitFrames(3);
    await page.mouse.move(2 * MENU_X + 1, 2 * START_ROW + 1);
    await waitFrames(3);
    const shot = PNG.sync.read(Buffer.from(await page.screenshot({type: 'png', clip: {x: 0, y: 0, width: 2 * W, height: 2 * H}})));
    expectSame('title at twice the size without WebGL', shot, enlarged(title, 2));
    assert.deepEqual(errors, [], 'no console errors without WebGL');
    log(`ok without WebGL: the title at twice the size pixel for pixel, loading shown in ${between.length} steps`);
  } finally {
    await browser.close();
  }
}

function saveFailure(dir, name, img) {
  if (!dir) return;
  fs.writeFileSync(path.join(dir, name + '.png'), PNG.sync.write(img));
}

async function main() {
  const keep = process.env.BROWSER_TEST_KEEP || '';   // a folder for the pictures of a failed check
  const expectSame = (what, got, want, top = 0) => {
    const share = sameShare(got, want, top);
    if (share !== 1) {
      saveFailure(keep, what + '-browser', got);
      saveFailure(keep, what + '-native', want);
    }
    assert.equal(share, 1, `${what}: the browser's picture is the native one (${(share * 100).toFixed(2)} % equal)`);
  };
  // A moving screen: most of it is as the native runner draws it.
  const expectLike = (what, got, want, other) => {
    const share = sameShare(got, want);
    const otherShare = sameShare(got, other);
    if (!(share > 0.6 && share > otherShare + 0.1)) {
      saveFailure(keep, what + '-browser', got);
      saveFailure(keep, what + '-native', want);
    }
    assert.ok(share > 0.6 && share > otherShare + 0.1,
      `${what}: like the native picture (${(share * 100).toFixed(1)} % equal, the other screen ${(otherShare * 100).toFixed(1)} %)`);
  };

  // The screens the browser must show, drawn by the native runner.
  const ref = runnerShots([
    'at 0', 'key tap 27',
    'at 2', `mouse move ${MENU_X} ${START_ROW}`,
    'at 5', 'shot title.png', `mouse click 1`,
    'at 40', 'shot playing.png', 'key tap 32',
    'at 43', 'shot paused.png', `mouse move ${MENU_X} ${GLASSES_ROW}`, 'mouse click 1',
    'at 46', 'mouse click 1', 'at 49', 'mouse click 1',
    'at 52', 'shot paused_rc.png', 'key tap 27',
    'at 55', `mouse move ${MENU_X} ${EXIT_ROW}`,
    'at 58', 'shot title_rc.png',
    'at 59', 'end',
  ]);

  const server = await serve(webDir);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  const players = [];
  try {
    // 1. A first visit: the intro, the title, a short game, the glasses set
    //    to R\C, back to the title, and Exit Game.
    const p = new Player(browser, base);
    players.push(p);
    step('opening the page');
    await p.open();
    log(`page ready ${p.readyMs} ms after navigating`);
    step('clicking to play');
    await p.clickToPlay();
    log(`first intro frame ${p.firstFrameMs} ms after the click, paced by the ${p.pacing}`);
    await p.waitFrames(10);
    const intro = await p.shot();
    step('skipping the intro');
    await p.key('Escape');
    await p.point(MENU_X, START_ROW);
    const title = await p.shot();
    expectSame('title', title, ref.title);
    assert.ok(sameShare(intro, ref.title) < 0.9, 'the intro came before the title');

    step('starting a game');
    await p.click(MENU_X, START_ROW);
    await p.point(AIM_X, 400);
    await p.waitFrames(20);
    expectLike('playing', await p.shot(), ref.playing, ref.title);
    const heardBefore = await p.page.evaluate(() => window.testAudio.heard);
    step('throwing');
    await p.click(AIM_X, 400);   // one throw
    await p.waitFrames(10);
    const heard = await p.page.evaluate(() => window.testAudio.heard);
    assert.ok(heard > heardBefore, 'the game is heard once it plays');

    step('switching tabs');
    // Another tab in front: frozen like the desktop game behind another
    // program, the factory loop silent; back in front it plays on.
    const other = await browser.newPage();
    await other.bringToFront();
    await sleep(600);
    const [framesAway, heardAway] = await p.page.evaluate(() => [window.gobble.module.gameFrames, window.testAudio.heard]);
    await sleep(800);
    const [framesLater, heardLater] = await p.page.evaluate(() => [window.gobble.module.gameFrames, window.testAudio.heard]);
    assert.equal(framesLater, framesAway, 'no frames while another tab is in front');
    assert.equal(heardLater, heardAway, 'no sound while another tab is in front');
    await p.page.bringToFront();
    await other.close();
    await p.waitFrames(10);

    step('pausing');
    await p.key('Space');
    expectLike('pause menu', await p.shot(), ref.paused, ref.playing);
    step('choosing R\\C');
    for (let i = 0; i < GLASSES_RC; i++) await p.click(MENU_X, GLASSES_ROW);
    expectLike('pause menu in R\\C', await p.shot(), ref.paused_rc, ref.paused);
    step('leaving the game');
    await p.key('Escape');
    await p.point(MENU_X, EXIT_ROW);
    const firstBest = int32le(await p.file('hiscore.dat'));
    // The score line tells the abandoned game's score and time, which depend
    // on how long it ran; the rest is exact.
    expectSame('title in R\\C', await p.shot(), ref.title_rc, HUD_ROWS);

    step('exiting');
    await p.page.mouse.click(MENU_X + 0.5, EXIT_ROW + 0.5);   // no frames follow
    await p.page.waitForFunction(() => window.gobble.phase === 'ended', {timeout: 10000});
    assert.equal(await p.page.evaluate(() => window.gobble.exitCode), 0, 'an orderly exit');
    assert.ok(await p.page.$eval('#start', b => !b.hidden && /again/i.test(b.textContent)), 'the page offers to play again');
    const stored = await storedFiles(p.page);
    assert.deepEqual(Object.keys(stored).sort(), ['anaglyph3d.dat', 'hiscore.dat'], 'only the two saved files are stored');
    assert.equal(int32le(stored['anaglyph3d.dat']), GLASSES_RC);
    assert.equal(int32le(stored['hiscore.dat']), firstBest);

    // 2. Play again: a fresh run in the same page reads both files back.
    step('playing again');
    const savedTitle = runnerShots(
      ['at 0', 'key tap 27', 'at 2', `mouse move ${MENU_X} ${START_ROW}`, 'at 5', 'shot t.png', 'at 6', 'end'],
      {best: firstBest, glasses: GLASSES_RC}).t;
    await p.clickToPlay();
    await p.key('Escape');
    await p.point(MENU_X, START_ROW);
    expectSame('title when playing again', await p.shot(), savedTitle);

    // 3. A reload: both files come back, and the title shows them.
    step('reloading');
    await p.page.reload({waitUntil: 'load'});
    await p.page.waitForFunction(() => window.gobble.phase === 'ready', {timeout: 30000});
    await p.clickToPlay();
    log(`first intro frame ${p.firstFrameMs} ms after the click (cached)`);
    await p.key('Escape');
    await p.point(MENU_X, START_ROW);
    assert.equal(int32le(await p.file('anaglyph3d.dat')), GLASSES_RC, 'glasses mode back after a reload');
    assert.equal(int32le(await p.file('hiscore.dat')), firstBest, 'best score back after a reload');
    expectSame('title after a reload', await p.shot(), savedTitle);

    // 4. A whole game, throwing all the time; the tab is closed as soon as
    //    it is over.
    step('playing a whole game');
    await p.click(MENU_X, START_ROW);
    const startFrame = await p.frames();
    await p.point(AIM_X, 400);
    while ((await p.frames()) < startFrame + GAME_FRAMES + 2) await p.click(AIM_X, 400);
    const best = int32le(await p.file('hiscore.dat'));
    assert.ok(best > firstBest, `a whole game of throws beat the short one (${best} after ${firstBest})`);
    assert.deepEqual(p.errors, [], 'no console errors');
    await p.page.close();

    // 5. A new tab: the best score survived the closing.
    step('opening a new tab');
    const q = new Player(browser, base);
    players.push(q);
    await q.open();
    const kept = await storedFiles(q.page);
    assert.equal(int32le(kept['hiscore.dat']), best, 'the best score survived closing the tab');
    assert.equal(int32le(kept['anaglyph3d.dat']), GLASSES_RC);
    assert.deepEqual(q.errors, [], 'no console errors');
    log(`ok: best score ${best} kept, glasses R\\C kept`);

    // 6. Without WebGL, in a window twice the picture's size, over a slower
    //    line: the page's files download side by side under a moving
    //    progress bar, the game plays, and the title is the native one with
    //    every pixel a sharp 2 x 2 block.
    step('playing without WebGL');
    await playsWithoutWebGL(base, ref.title, expectSame);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch(e => {
  console.error(`browser test FAILED while ${doing}:`, e.message || e);
  process.exit(1);
});
