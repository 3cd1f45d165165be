// The page around the game: sizes the picture, starts the program on a click
// (which also lets the browser play its sound), offers full screen, and offers
// a new run when the program has ended.
'use strict';
(() => {
  const stage = document.getElementById('stage');
  const screen = document.getElementById('screen');
  const start = document.getElementById('start');
  const fullscreen = document.getElementById('fullscreen');

  // Read by the browser test: how far the page is, and the running module.
  const page = window.gobble = {phase: 'loading', runs: 0, module: null, readyAt: 0, clickedAt: 0};

  // The largest 4:3 rectangle in whole pixels, four wide per three high.
  function fit() {
    const unit = Math.floor(Math.min(stage.clientWidth / 4, stage.clientHeight / 3));
    screen.style.width = `${Math.max(unit, 1) * 4}px`;
    screen.style.height = `${Math.max(unit, 1) * 3}px`;
  }
  // Before SDL hears of the resize, so that it reads the new size.
  window.addEventListener('resize', fit);
  fit();

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
  }
  fullscreen.addEventListener('click', () => {
    toggleFullscreen();
    fullscreen.blur();   // Space is the game's, not the button's
  });
  window.addEventListener('keydown', e => {
    if (e.altKey && e.key === 'Enter' && !e.repeat) {
      e.preventDefault();
      toggleFullscreen();
    }
  }, true);
  document.addEventListener('fullscreenchange', () => {
    fit();
    window.dispatchEvent(new Event('resize'));
  });

  // The module is fetched and compiled while the page waits for its click;
  // compiled as it streams in (and kept compiled by the browser's cache) when
  // the server names its type, from the whole download otherwise.
  const fetched = () => fetch('gobblestamp.wasm').then(r => {
    if (!r.ok) throw new Error(`gobblestamp.wasm: ${r.status} ${r.statusText}`);
    return r;
  });
  const compiled = WebAssembly.compileStreaming(fetched())
    .catch(() => fetched().then(r => r.arrayBuffer()).then(bytes => WebAssembly.compile(bytes)));
  compiled.then(() => {
    page.phase = 'ready';
    page.readyAt = performance.now();
    start.disabled = false;
    start.textContent = 'Click to play';
  }, err => {
    page.phase = 'failed';
    start.textContent = 'The game could not be loaded';
    console.error(err);
  });

  // A page may play sound only once the user has done something in it; a
  // context made and resumed inside the click's handler is allowed everywhere.
  function unlockedAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return undefined;
    const context = new Context();
    context.resume().catch(() => {});
    return context;
  }

  // Each run gets a fresh canvas: the last run's drawing context stays with
  // its own.
  function freshCanvas() {
    const old = document.getElementById('canvas');
    const canvas = old.cloneNode(false);
    old.replaceWith(canvas);
    return canvas;
  }

  function ended(code) {
    page.phase = 'ended';
    page.exitCode = code;
    start.textContent = 'Play again';
    start.hidden = false;
    start.focus();
  }

  start.addEventListener('click', async () => {
    if (start.disabled || page.phase === 'running') return;
    page.phase = 'running';
    page.clickedAt = performance.now();
    page.module = null;
    start.hidden = true;
    start.blur();
    const audioContext = unlockedAudio();
    const canvas = page.runs === 0 ? document.getElementById('canvas') : freshCanvas();
    page.runs += 1;
    const wasm = await compiled;
    const module = {
      canvas,
      SDL2: {audioContext},
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(wasm, imports).then(instance => done(instance, wasm));
        return {};
      },
      onProgramEnded: ended,
      print: text => console.log(text),
      printErr: text => console.error(text),
    };
    page.module = module;
    createGobblestamp(module);
  });
})();
