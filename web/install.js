// Installable and offline: the service worker (sw.js, written by the build)
// keeps every file of this build, so that after one visit the game loads and
// plays without the network. It takes over only once no page of the build
// before it is open: a page and its module always come from the same build.
'use strict';
(() => {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch(err => console.warn('Gobblestamp: works online only (' + err + ')'));
  });
})();
