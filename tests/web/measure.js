// How long the page takes to show the game, and a picture of the page:
//
//   node measure.js BUILD_WEB_DIR [RUNS] [--shot FILE.png]
//
// Cold: a new browser profile (nothing cached). Cached: the same page
// reloaded. Each time: navigation to the page ready (module downloaded and
// compiled), and the click to the first intro frame. Prints the medians of
// RUNS (3) and the files' sizes; --shot saves the page during a game.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const {serve, launch} = require('./browser');

const args = process.argv.slice(2);
const shotAt = args.includes('--shot') ? args.splice(args.indexOf('--shot'), 2)[1] : null;
const [webDir, runsArg] = args;
if (!webDir) {
  console.error('usage: node measure.js BUILD_WEB_DIR [RUNS] [--shot FILE.png]');
  process.exit(2);
}
const RUNS = Number(runsArg || 3);
const median = v => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

async function openAndStart(page, url, reload) {
  const t0 = Date.now();
  if (reload) await page.reload({waitUntil: 'load'});
  else await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.gobble && window.gobble.phase === 'ready', {polling: 10});
  const ready = Date.now() - t0;
  const box = await (await page.$('#start')).boundingBox();
  const t1 = Date.now();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForFunction(() => window.gobble.module && window.gobble.module.gameFrames >= 1, {polling: 'raf'});
  const firstFrame = Date.now() - t1;
  // The game's own rate over two seconds, and how start-up chose to pace it.
  const [frames0, pacing] = await page.evaluate(() => [window.gobble.module.gameFrames, window.gobble.module.pacing]);
  await new Promise(resolve => setTimeout(resolve, 2000));
  const fps = (await page.evaluate(() => window.gobble.module.gameFrames) - frames0) / 2;
  return {ready, firstFrame, total: t1 - t0 + firstFrame, fps, pacing};
}

async function frames(page, n) {
  const target = await page.evaluate(() => window.gobble.module.gameFrames) + n;
  await page.waitForFunction(t => window.gobble.module.gameFrames >= t, {polling: 'raf'}, target);
}

async function main() {
  const server = await serve(webDir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const cold = [], cached = [];
  try {
    for (let i = 0; i < RUNS; i++) {
      const browser = await launch();
      try {
        const page = await browser.newPage();
        await page.setViewport({width: 640, height: 512});   // the picture at its own size
        cold.push(await openAndStart(page, url, false));
        cached.push(await openAndStart(page, url, true));
      } finally {
        await browser.close();
      }
    }
    const row = (name, v) => console.log(`${name}: page ready ${median(v.map(x => x.ready))} ms, first intro frame ` +
      `${median(v.map(x => x.firstFrame))} ms after the click, ${median(v.map(x => x.total))} ms in all (median of ${v.length}); ` +
      `intro at ${median(v.map(x => x.fps))} frames a second, paced by the ${v.map(x => x.pacing).join('/')}`);
    if (RUNS > 0) {
      row('cold  ', cold);
      row('cached', cached);
    }
    for (const f of fs.readdirSync(webDir).sort()) {
      if (!/\.(wasm|js|data|html|css)$/.test(f)) continue;
      const bytes = fs.readFileSync(path.join(webDir, f));
      console.log(`${f.padEnd(16)} ${String(bytes.length).padStart(9)} bytes, ${String(zlib.gzipSync(bytes, {level: 9}).length).padStart(9)} gzip`);
    }

    if (shotAt) {
      const browser = await launch();
      try {
        const page = await browser.newPage();
        await page.setViewport({width: 960, height: 632});
        await openAndStart(page, url, false);
        await page.keyboard.press('Escape');
        await frames(page, 5);
        const box = await (await page.$('#canvas')).boundingBox();
        const at = (x, y) => [box.x + x * box.width / 640, box.y + y * box.height / 480];
        await page.mouse.click(...at(315, 237));
        await frames(page, 5);   // a second click in the same frame would act on the title menu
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
