// How fast the page loads and plays, measured in Debian's Chromium (no GPU):
//
//   node measure.js BUILD_WEB_DIR [RUNS] [--shot FILE.png] [--only load|play]
//
// The build folder is served by tools/web/serve.py, which compresses like a
// static host. Loading, over Chromium's emulated Fast 3G line (150 ms
// latency, 1.6 Mbit/s down, 750 kbit/s up): from navigating to the page to
// the first intro frame, the click made as soon as the page offers it; cold
// (a new browser profile, nothing cached) and warm (a second visit in the
// same browser). Playing, without throttling: the game's frames a second
// while a game is played, in a 1920 x 1080 window and on a phone's screen
// (915 x 412 at device pixel ratio 3, touch), with Chromium's software GL
// taken for a graphics card (as the tests run it), without WebGL, and with
// software compositing (Chromium's choice where there is no graphics card).
// Prints medians of RUNS (3) and the files' sizes; --shot saves the page
// during a game.
'use strict';
const {spawn} = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');
const {launch} = require('./browser');

const args = process.argv.slice(2);
const option = name => (args.includes(name) ? args.splice(args.indexOf(name), 2)[1] : null);
const shotAt = option('--shot');
const only = option('--only');
const [webDir, runsArg] = args;
if (!webDir) {
  console.error('usage: node measure.js BUILD_WEB_DIR [RUNS] [--shot FILE.png] [--only load|play]');
  process.exit(2);
}
const RUNS = Number(runsArg || 3);
const median = v => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

const FAST_3G = {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8};
const SCREENS = [
  {name: '1920 x 1080 window', viewport: {width: 1920, height: 1080}},
  {name: 'phone 915 x 412 at DPR 3', viewport: {width: 915, height: 412, deviceScaleFactor: 3, isMobile: true,
    hasTouch: true, isLandscape: true}},
];

// tools/web/serve.py on a free port; resolves to its address.
function serve(dir) {
  const script = path.join(__dirname, '..', '..', 'tools', 'web', 'serve.py');
  const child = spawn('python3', [script, '--port', '0', dir], {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    child.on('error', reject);
    child.on('exit', code => reject(new Error(`serve.py ended (${code})`)));
    let out = '';
    child.stdout.on('data', d => {
      out += d;
      const m = /http:\/\/[^\s/]+\//.exec(out);
      if (m) resolve({url: m[0], close: () => child.kill()});
    });
  });
}

async function newPage(browser, viewport, throttle) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  if (throttle) {
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', throttle);
  }
  return page;
}

// Navigation to the first intro frame, the click made as soon as the page is
// ready for it.
async function load(page, url) {
  const t0 = Date.now();
  await page.goto(url, {waitUntil: 'domcontentloaded'});
  await page.waitForFunction(() => window.gobble && window.gobble.phase === 'ready', {polling: 10, timeout: 120000});
  const ready = Date.now() - t0;
  const box = await (await page.$('#start')).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForFunction(() => window.gobble.module && window.gobble.module.gameFrames >= 1,
    {polling: 'raf', timeout: 60000});
  return {ready, intro: Date.now() - t0};
}

async function frames(page, n) {
  const target = await page.evaluate(() => window.gobble.module.gameFrames) + n;
  await page.waitForFunction(t => window.gobble.module.gameFrames >= t, {polling: 'raf'}, target);
}

// Skips the intro and starts a game from the title menu.
async function startGame(page) {
  await page.keyboard.press('Escape');
  await frames(page, 5);
  const box = await (await page.$('#canvas')).boundingBox();
  const at = (x, y) => [box.x + x * box.width / 640, box.y + y * box.height / 480];
  await page.mouse.click(...at(315, 237));
  await frames(page, 5);   // a second click in the same frame would act on the title menu
  return at;
}

// The game's frames a second over `seconds` of play: the hand moves to and
// fro with the keys and throws now and then.
async function playRate(page, seconds) {
  const [f0, t0] = await page.evaluate(() => [window.gobble.module.gameFrames, performance.now()]);
  const end = Date.now() + seconds * 1000;
  for (let i = 0; Date.now() < end; i++) {
    const key = i % 4 < 2 ? 'ArrowLeft' : 'ArrowRight';
    await page.keyboard.down(key);
    await sleep(200);
    await page.keyboard.up(key);
    if (i % 2 === 0) await page.keyboard.press('Control');
  }
  const [f1, t1] = await page.evaluate(() => [window.gobble.module.gameFrames, performance.now()]);
  return (f1 - f0) * 1000 / (t1 - t0);
}

async function measureLoad(url) {
  const cold = [], warm = [];
  for (let i = 0; i < RUNS; i++) {
    const browser = await launch();
    try {
      const viewport = {width: 960, height: 632};
      let page = await newPage(browser, viewport, FAST_3G);
      cold.push(await load(page, url));
      await page.close();
      page = await newPage(browser, viewport, FAST_3G);
      warm.push(await load(page, url));
    } finally {
      await browser.close();
    }
  }
  const row = (name, v) => console.log(`${name} Fast 3G: intro visible ${median(v.map(x => x.intro))} ms after ` +
    `navigating (page ready for the click at ${median(v.map(x => x.ready))} ms; median of ${v.length}: ` +
    `${v.map(x => x.intro).join(', ')})`);
  row('cold', cold);
  row('warm', warm);
}

// How Chromium draws: as the tests run it (its software GL taken for a
// graphics card, everything drawn through it), the same without WebGL, and
// Chromium's own choice on a machine without a graphics card (software
// compositing).
const DRAWING = [
  {name: '', launch: () => launch()},
  {name: ', no WebGL', launch: () => launch(['--disable-webgl', '--disable-3d-apis'])},
  {name: ', software compositing', launch: () => puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true, args: ['--no-sandbox']})},
];

async function measurePlay(url) {
  for (const drawing of DRAWING) {
    for (const screen of SCREENS) {
      const rates = [];
      for (let i = 0; i < RUNS; i++) {
        const browser = await drawing.launch();
        try {
          const page = await newPage(browser, screen.viewport, null);
          await load(page, url);
          await startGame(page);
          await sleep(1000);
          rates.push(await playRate(page, 5));
        } finally {
          await browser.close();
        }
      }
      console.log(`playing, ${screen.name}${drawing.name}: ${median(rates).toFixed(1)} frames a second ` +
        `(median of ${rates.length}: ${rates.map(r => r.toFixed(1)).join(', ')})`);
    }
  }
}

async function main() {
  const server = await serve(webDir);
  try {
    if (RUNS > 0 && only !== 'play') await measureLoad(server.url);
    if (RUNS > 0 && only !== 'load') await measurePlay(server.url);
    let raw = 0, gz = 0;
    for (const f of fs.readdirSync(webDir).sort()) {
      if (!/^(gobblestamp\.(wasm|js|data)|index\.html|page\.(css|js))$/.test(f)) continue;
      const bytes = fs.readFileSync(path.join(webDir, f));
      const packed = zlib.gzipSync(bytes, {level: 9}).length;
      raw += bytes.length;
      gz += packed;
      console.log(`${f.padEnd(18)} ${String(bytes.length).padStart(9)} bytes, ${String(packed).padStart(9)} gzip`);
    }
    console.log(`${'in all'.padEnd(18)} ${String(raw).padStart(9)} bytes, ${String(gz).padStart(9)} gzip`);

    if (shotAt) {
      const browser = await launch();
      try {
        const page = await newPage(browser, {width: 960, height: 632}, null);
        await load(page, server.url);
        const at = await startGame(page);
        // A little play: the hand moves along and throws now and then.
        for (let i = 0; i < 40; i++) {
          const x = 330 + 60 * Math.sin(i / 4);
          await page.mouse.move(...at(x, 400));
          if (i % 3 === 0) await page.mouse.click(...at(x, 400));
          await frames(page, 6);
        }
        await page.screenshot({path: shotAt, type: 'png'});
        console.log(`page picture: ${shotAt}`);
      } finally {
        await browser.close();
      }
    }
  } finally {
    server.close();
  }
}

main().catch(e => {
  console.error('measure FAILED:', e.message || e);
  process.exit(1);
});
