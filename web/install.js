// Installable and offline: the service worker (sw.js, written by the build)
// keeps every file of this build, so that after one visit the game loads and
// plays without the network. It takes over only once no page of the build
// before it is open: a page and its module always come from the same build.
// It is registered once the module has arrived, so that its copying never
// slows the first download on a slow line.
'use strict';
(() => {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  const register = () => navigator.serviceWorker.register('sw.js')
    .catch(err => console.warn('Gobblestamp: works online only (' + err + ')'));
  const whenLoaded = () => {
    const phase = window.gobble && window.gobble.phase;
    if (phase === 'failed') return;
    if (phase && phase !== 'loading') register();
    else setTimeout(whenLoaded, 200);
  };
  window.addEventListener('load', whenLoaded);
})();
