// Plays the web build on an emulated phone, by touch alone, as a player would:
//
//   node phone_test.js BUILD_WEB_DIR [SHOTS_DIR]
//
// A landscape phone (915 x 412 CSS pixels at three device pixels each) with
// DevTools' touch emulation and no key ever pressed: the page's words and pause
// control, no zoom; a tap starts, skips the intro and picks menu rows; a held
// drag moves the hand and throws nothing; taps throw; the pause control pauses
// and resumes; the glasses changed on the pause menu; Quit This Game; a whole
// game tapped through to game over with its best score kept; portrait; then
// off-line, a reload plays from the service worker's copy; Chromium finds the
// page installable; and a new build on the server replaces the old one whole,
// once no page of the old one is open. BUILD_WEB_DIR is copied first (the test
// makes its new build in the copy). SHOTS_DIR receives pictures of the page.
//
// Where the hand is and whether a fork flies are read from the pictures (the
// browser scales the picture, so nothing is compared pixel for pixel): the
// blue cuff under the hand gives its place, the fork's red handle in the air
// above it a throw.
'use strict';
const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {PNG} = require('pngjs');
const {serve, launch, newPage} = require('./browser');

const [builtDir, shotsDir] = process.argv.slice(2);
if (!builtDir) {
  console.error('usage: node phone_test.js BUILD_WEB_DIR [SHOTS_DIR]');
  process.exit(2);
}
const PHONE = {width: 915, height: 412, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true};
const PORTRAIT = {...PHONE, width: 412, height: 915, isLandscape: false};
const W = 640, H = 480;
const ROW = n => 237 + 35 * n;   // menu rows (as in browser_test.js)
const START_ROW = ROW(0), GLASSES_ROW = ROW(1), QUIT_ROW = ROW(5);
const MENU_X = 315;
const HAND_Y = 420;              // fingers go on the floor, by the hand
const AIM_X = 330;               // a fork thrown from here meets turkeys
const GLASSES_RC = 3;
const HAND_SLACK = 8;            // logical pixels either way

const log = (...a) => console.log('phone test:', ...a);
let doing = 'starting';
const step = what => { doing = what; };
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// --- reading the picture, in the game's own 640 x 480 pixels ---
function pixel(img, x, y) {
  const px = Math.floor((x + 0.5) * img.width / W), py = Math.floor((y + 0.5) * img.height / H);
  const i = (py * img.width + px) * 4;
  return [img.data[i], img.data[i + 1], img.data[i + 2]];
}
// The middle of the cuff's blue under the hand, NaN when there is none.
function handX(img) {
  let sum = 0, n = 0;
  for (let y = 470; y < H; y++) {
    for (let x = 60; x < 530; x++) {
      const [r, , b] = pixel(img, x, y);
      if (b > 100 && b > r + 50) { sum += x; n++; }
    }
  }
  return n ? sum / n : NaN;
}
// Pixels of a fork's red handle in the air above the hand at `x`.
function forkAbove(img, x) {
  let n = 0;
  for (let y = 280; y < 440; y++) {
    for (let dx = -12; dx <= 12; dx++) {
      const [r, g, b] = pixel(img, x + dx, y);
      if (r > 170 && g < 70 && b < 70) n++;
    }
  }
  return n;
}

class Phone {
  constructor(browser, base) {
    this.browser = browser;
    this.base = base;
    this.errors = [];
  }

  async open() {
    const page = this.page = await newPage(this.browser, PHONE, this.errors);
    this.cdp = await page.createCDPSession();
    await this.load(() => page.goto(this.base, {waitUntil: 'load'}));
  }

  async load(how) {
    await how();
    await this.page.waitForFunction(() => window.gobble && window.gobble.phase === 'ready', {timeout: 60000});
  }

  frames() { return this.page.evaluate(() => (window.gobble.module && window.gobble.module.gameFrames) || 0); }
  async waitFrames(n) {
    const target = (await this.frames()) + n;
    await this.page.waitForFunction(t => window.gobble.module.gameFrames >= t, {timeout: 60000, polling: 'raf'}, target);
  }
  screen() { return this.page.evaluate(() => window.gobbleInput.screen); }
  async waitScreen(name) {
    await this.page.waitForFunction(s => window.gobbleInput.screen === s, {timeout: 60000}, name);
  }

  async box(selector) {
    const b = await (await this.page.$(selector)).boundingBox();
    assert.ok(b, `${selector} is shown`);
    return b;
  }
  // A logical pixel of the picture, in the page's CSS pixels.
  async at(x, y) {
    const c = await this.box('#canvas');
    return [c.x + (x + 0.5) * c.width / W, c.y + (y + 0.5) * c.height / H];
  }
  // A quick tap: both halves are sent at once, so that a page busy drawing
  // (a loaded machine) cannot stretch it into a long press.
  async touchTap(x, y) {
    const touch = type => this.cdp.send('Input.dispatchTouchEvent',
      {type, touchPoints: type === 'touchEnd' ? [] : [{x, y, id: 1}]});
    await Promise.all([touch('touchStart'), touch('touchEnd')]);
  }
  async tap(x, y) {
    await this.touchTap(...await this.at(x, y));
    await this.waitFrames(3);
  }
  async tapElement(selector) {
    const b = await this.box(selector);
    await this.touchTap(b.x + b.width / 2, b.y + b.height / 2);
  }

  // Now and then headless Chromium's capture of the canvas comes back black
  // (never a frame the game draws in play): the picture is taken again.
  async shot(name) {
    for (let attempt = 0; ; attempt++) {
      const c = await this.box('#canvas');
      const png = Buffer.from(await this.page.screenshot({type: 'png', clip: c}));
      const img = PNG.sync.read(png);
      const black = !img.data.some((v, i) => i % 4 !== 3 && v !== 0);
      if (black && attempt < 3) {
        await this.waitFrames(1);
        continue;
      }
      if (name && shotsDir) fs.writeFileSync(path.join(shotsDir, name + '.png'), png);
      return img;
    }
  }
  async pageShot(name) {
    if (shotsDir) await this.page.screenshot({path: path.join(shotsDir, name + '.png')});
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
const int32le = bytes => Buffer.from(bytes).readInt32LE(0);
const overlaps = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

async function checkControls(p, where) {
  const pause = await p.box('#pause');
  const canvas = await p.box('#canvas');
  assert.ok(pause.width >= 44 && pause.height >= 44, `${where}: the pause control is at least 44 x 44 (${pause.width} x ${pause.height})`);
  assert.ok(!overlaps(pause, canvas), `${where}: the pause control keeps off the picture`);
  assert.ok(canvas.x >= 0 && canvas.y >= 0 && canvas.x + canvas.width <= p.page.viewport().width + 0.5 &&
    canvas.y + canvas.height <= p.page.viewport().height + 0.5, `${where}: the picture is all on the screen`);
  return canvas;
}

// A new build in `dir`: the page changes, and the service worker is written
// again by the build's own tool.
const ROOT = path.join(__dirname, '..', '..');
function newBuild(dir) {
  fs.appendFileSync(path.join(dir, 'index.html'), '<!-- the next build -->\n');
  const sw = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  const names = Object.keys(JSON.parse(/^const BUILD = (\{.*?\});$/ms.exec(sw)[1]).files);
  execFileSync('python3', [path.join(ROOT, 'tools/web/offline.py'), 'sw', path.join(ROOT, 'web/sw.js'), dir, ...names]);
}
const pageText = page => page.evaluate(() => fetch('index.html').then(r => r.text()));
const ourCaches = page => page.evaluate(() => caches.keys().then(k => k.filter(n => n.startsWith('gobblestamp '))));

async function main() {
  if (shotsDir) fs.mkdirSync(shotsDir, {recursive: true});
  const webDir = fs.mkdtempSync(path.join(os.tmpdir(), 'gobble-phone-'));
  fs.cpSync(builtDir, webDir, {recursive: true});
  const server = await serve(webDir);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  try {
    const p = new Phone(browser, base);
    step('opening the page');
    await p.open();

    step('looking at the page before play');
    assert.equal(await p.page.evaluate(() => document.body.dataset.input), 'touch', 'a phone is taken for touch');
    assert.match(await p.page.$eval('#start', b => b.textContent), /^Tap to play/);
    const words = await p.page.$eval('#controls', c => c.innerText);
    assert.match(words, /drag/);
    assert.match(words, /tap/);
    assert.doesNotMatch(words, /click|Ctrl|Esc/i, 'no mouse or key words for a finger');
    assert.ok(await p.page.$eval('#pause', b => b.disabled), 'nothing to pause before a game');
    const landscape = await checkControls(p, 'landscape');
    assert.ok(landscape.height >= PHONE.height - 2, `landscape: the picture takes the whole height (${landscape.height})`);
    assert.deepEqual(await p.page.evaluate(() => [getComputedStyle(document.documentElement).touchAction,
      getComputedStyle(document.body).userSelect]), ['none', 'none']);
    await p.cdp.send('Input.synthesizePinchGesture', {x: 60, y: 200, scaleFactor: 2.5, gestureSourceType: 'touch'});
    assert.equal(await p.page.evaluate(() => window.visualViewport.scale), 1, 'a pinch does not zoom the page');
    await p.pageShot('phone-ready');

    step('tapping to play');
    await p.tapElement('#start');
    await p.page.waitForFunction(() => window.gobble.module && window.gobble.module.gameFrames >= 1, {timeout: 30000});
    await p.waitFrames(10);
    step('skipping the intro with a tap');
    await p.tap(320, 240);
    await p.waitScreen('title');
    step('starting a game with a tap');
    await p.tap(MENU_X, START_ROW);
    await p.waitScreen('playing');
    assert.equal(await p.page.$eval('#pause', b => b.disabled), false, 'the pause control works in play');
    await p.waitFrames(5);

    step('dragging the hand');
    await p.page.touchscreen.touchStart(...await p.at(150, HAND_Y));
    await p.waitFrames(2);
    for (let i = 1; i <= 14; i++) {
      await p.page.touchscreen.touchMove(...await p.at(150 + i * 20, HAND_Y - i));
      await p.waitFrames(1);
      if (i === 7) {
        const mid = await p.shot();
        assert.ok(Math.abs(handX(mid) - 290) <= HAND_SLACK, `half way the hand is under the finger (at ${handX(mid)}, not 290)`);
      }
    }
    await p.waitFrames(2);
    const held = await p.shot('drag-held');
    assert.ok(Math.abs(handX(held) - 430) <= HAND_SLACK, `the hand followed the finger (at ${handX(held)}, not 430)`);
    assert.equal(forkAbove(held, 430), 0, 'no fork thrown while dragging');
    await p.page.touchscreen.touchEnd();
    for (let i = 0; i < 3; i++) {
      await p.waitFrames(4);
      const after = await p.shot(`drag-after-${i}`);
      assert.ok(Math.abs(handX(after) - 430) <= HAND_SLACK, `the hand stays where the drag ended (at ${handX(after)})`);
      assert.equal(forkAbove(after, 430), 0, 'lifting after a drag throws nothing');
    }

    step('tapping to throw');
    await p.tap(AIM_X, HAND_Y);
    const thrown = await p.shot('tap-thrown');
    assert.ok(Math.abs(handX(thrown) - AIM_X) <= HAND_SLACK, `a tap puts the hand where it touched (at ${handX(thrown)})`);
    assert.ok(forkAbove(thrown, AIM_X) > 20, `a tap throws the fork (${forkAbove(thrown, AIM_X)} red pixels above the hand)`);

    step('sound back after the page was away');
    await p.page.evaluate(() => window.gobble.module.SDL2.audioContext.suspend());
    const other = await browser.newPage();
    await other.bringToFront();
    await sleep(300);
    await p.page.bringToFront();
    await other.close();
    await p.page.waitForFunction(() => window.gobble.module.SDL2.audioContext.state === 'running', {timeout: 10000});
    await p.waitFrames(5);

    step('pausing with the pause control');
    await p.tapElement('#pause');
    await p.waitScreen('paused');
    assert.match(await p.page.$eval('#pause', b => b.textContent), /Resume/);
    await p.shot('paused');
    step('choosing R\\C on the pause menu');
    for (let i = 0; i < GLASSES_RC; i++) await p.tap(MENU_X, GLASSES_ROW);
    await p.waitFrames(3);
    assert.equal(int32le(await p.file('anaglyph3d.dat')), GLASSES_RC, 'the glasses set from the pause menu are saved');
    step('resuming with the pause control');
    await p.tapElement('#pause');
    await p.waitScreen('playing');
    assert.match(await p.page.$eval('#pause', b => b.textContent), /Pause/);
    await p.waitFrames(5);
    step('quitting the game');
    await p.tapElement('#pause');
    await p.waitScreen('paused');
    await p.tap(MENU_X, QUIT_ROW);
    await p.waitScreen('title');
    assert.ok(await p.page.$eval('#pause', b => b.disabled), 'nothing to pause on the title');

    step('turning the phone');
    await p.page.setViewport(PORTRAIT);
    await p.waitFrames(5);
    await checkControls(p, 'portrait');
    const turn = await p.box('#turn');
    assert.ok(turn.height > 20, 'portrait: a hint to turn the phone');
    await p.pageShot('phone-portrait');
    await p.page.setViewport(PHONE);
    await p.waitFrames(5);
    assert.equal(await p.page.$('#turn').then(t => t.boundingBox()), null, 'landscape: no hint');
    await p.pageShot('phone-landscape');

    step('playing a whole game by taps');
    await p.tap(MENU_X, START_ROW);
    await p.waitScreen('playing');
    const [gameFrames, gameStart] = [await p.frames(), Date.now()];
    let taps = 0;
    while ((await p.screen()) === 'playing') {
      await p.tap(AIM_X + (taps % 3 - 1) * 40, HAND_Y);
      taps++;
    }
    assert.equal(await p.screen(), 'game-over');
    await p.waitFrames(10);
    await p.shot('game-over');
    const best = int32le(await p.file('hiscore.dat'));
    assert.ok(best > 0, `the taps stabbed turkeys (best score ${best} after ${taps} taps)`);
    const fps = ((await p.frames()) - gameFrames) / ((Date.now() - gameStart) / 1000);
    log(`a whole game of ${taps} taps scored ${best}, at ${fps.toFixed(1)} frames a second`);
    step('leaving the game-over screen');
    while ((await p.screen()) === 'game-over') await p.tap(320, 240);
    assert.equal(await p.screen(), 'title');
    assert.deepEqual(p.errors, [], 'no console errors');

    step('waiting for the offline copy');
    await p.page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    const {installabilityErrors} = await p.cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'Chromium finds the page installable');

    step('reloading off-line');
    await p.page.setOfflineMode(true);
    const asked = server.requests;
    await p.load(() => p.page.reload({waitUntil: 'load'}));
    await p.tapElement('#start');
    await p.page.waitForFunction(() => window.gobble.module && window.gobble.module.gameFrames >= 1, {timeout: 30000});
    await p.waitFrames(5);
    await p.tap(320, 240);
    await p.waitScreen('title');
    assert.equal(server.requests, asked, 'nothing reached the server');
    assert.equal(int32le(await p.file('hiscore.dat')), best, 'the best score kept, off-line too');
    assert.equal(int32le(await p.file('anaglyph3d.dat')), GLASSES_RC, 'the glasses kept');
    await p.tap(MENU_X, START_ROW);
    await p.waitScreen('playing');
    await p.tap(AIM_X, HAND_Y);
    assert.ok(forkAbove(await p.shot('offline-playing'), AIM_X) > 20, 'off-line, the game plays');
    assert.deepEqual(p.errors, [], 'no console errors');

    step('a new build on the server');
    await p.page.setOfflineMode(false);
    const [oldCache] = await ourCaches(p.page);
    newBuild(webDir);
    await p.load(() => p.page.reload({waitUntil: 'load'}));
    await p.page.waitForFunction(() => navigator.serviceWorker.getRegistration().then(r => !!(r && r.waiting)),
      {timeout: 60000, polling: 500});
    assert.doesNotMatch(await pageText(p.page), /the next build/, 'an open page keeps its own build');
    await p.page.close();
    step('opening the new build');
    const q = new Phone(browser, base);
    await q.open();
    if (!/the next build/.test(await pageText(q.page))) {
      // The old worker may still have been leaving when the page asked.
      await q.page.waitForFunction(() => navigator.serviceWorker.getRegistration().then(r => r && !r.waiting),
        {timeout: 30000, polling: 500});
      await q.load(() => q.page.reload({waitUntil: 'load'}));
    }
    assert.match(await pageText(q.page), /the next build/, 'with the old pages gone, the new build is served');
    const caches = await ourCaches(q.page);
    assert.equal(caches.length, 1, `one build kept (${caches})`);
    assert.notEqual(caches[0], oldCache, 'the old build\'s copy is gone');
    await q.tapElement('#start');
    await q.page.waitForFunction(() => window.gobble.module && window.gobble.module.gameFrames >= 1, {timeout: 30000});
    await q.waitFrames(5);
    await q.tap(320, 240);
    await q.waitScreen('title');
    assert.equal(int32le(await q.file('hiscore.dat')), best, 'the best score kept by the new build');
    assert.deepEqual(q.errors, [], 'no console errors');
    log(`ok: best score ${best} kept; off-line reload played; installable; a new build replaced the old`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(webDir, {recursive: true, force: true});
  }
}

main().catch(e => {
  console.error(`phone test FAILED while ${doing}:`, e.message || e);
  process.exit(1);
});
