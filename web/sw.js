// The page offline: this worker keeps every file of one build in a cache
// named by the build's hash, and serves them from there. The build writes the
// list and the files' SHA-256 sums below; a file fetched for the cache must
// have its sum, so a server half way through an update cannot mix two builds.
// A new build is a new worker with a cache of its own, which takes over once
// no page of the old one is open and then deletes the old cache.
'use strict';
const BUILD = {/* written by the build */};
const scope = self.registration.scope;
const CACHE = `gobblestamp ${scope} ${BUILD.hash}`;
const at = name => new URL(name, scope).href;

async function sha256(bytes) {
  const sum = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(sum, b => b.toString(16).padStart(2, '0')).join('');
}

async function keep(cache, name) {
  // Past the browser's own cache, which may still hold the old build.
  const response = await fetch(at(name), {cache: 'no-cache'});
  if (!response.ok) throw new Error(`${name}: ${response.status}`);
  const sum = await sha256(await response.clone().arrayBuffer());
  if (sum !== BUILD.files[name]) throw new Error(`${name} is not of this build`);
  await cache.put(at(name), response);
}

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      await Promise.all(Object.keys(BUILD.files).map(name => keep(cache, name)));
    } catch (err) {
      await caches.delete(CACHE);
      throw err;
    }
  })());
});

self.addEventListener('activate', event => {
  const ours = `gobblestamp ${scope} `;
  event.waitUntil(caches.keys().then(names =>
    Promise.all(names.filter(n => n.startsWith(ours) && n !== CACHE).map(n => caches.delete(n)))));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(scope)) return;
  let name = decodeURIComponent(new URL(request.url).pathname.slice(new URL(scope).pathname.length));
  if (name === '') name = 'index.html';
  if (!(name in BUILD.files)) return;   // not the build's: the network's
  event.respondWith(caches.open(CACHE)
    .then(cache => cache.match(at(name)))
    .then(response => response || fetch(request)));
});
