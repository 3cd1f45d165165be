// What the browser test and the measurements share: a static server for the
// build folder on 127.0.0.1, and Debian's Chromium drawing with its software
// WebGL (no GPU here).
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json'};

// `server.requests` counts what was asked of it.
function serve(dir) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    server.requests += 1;
    const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(res);
  });
  server.requests = 0;
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// `extra`: more command-line switches (say, '--disable-webgl').
function launch(extra = []) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...extra],
  });
}

// A new tab of the given size whose console errors and uncaught exceptions
// are collected in `errors`, for a test to find empty at its end.
async function newPage(browser, viewport, errors) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', e => errors.push(String(e)));
  return page;
}

module.exports = {serve, launch, newPage};
