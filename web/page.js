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
  const page = window.gobble = {phase: 'loading', runs: 0, module: null, readyAt: 0, clickedAt: 0, done: {}};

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

  // Loading. Every file the game needs is asked for at once when the page
  // loads (index.html preloads them too, so they are on the way before this
  // script runs): the module, compiled as it streams in; the sounds, handed
  // to the module when it starts; and the module's script. The bar shows the
  // bytes that have arrived, against the files' sizes that the build writes
  // in here (a host may send them compressed, and its Content-Length then
  // counts other bytes than the ones read here).
  const SIZES = {/*@sizes@*/};
  const progress = document.getElementById('loading');
  const loaded = {};
  const showProgress = () => {
    let got = 0, want = 0;
    for (const [name, size] of Object.entries(SIZES)) {
      want += size;
      got += Math.min(loaded[name] || 0, size);
    }
    if (progress && want > 0) progress.value = got / want;
  };
  // The response's body as it arrives, each piece counted.
  const counted = (name, response) => {
    if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
    const length = Number(response.headers.get('Content-Length'));
    if (!(name in SIZES) && length > 0 && !response.headers.get('Content-Encoding')) SIZES[name] = length;
    if (!response.body || typeof TransformStream === 'undefined') return response;
    loaded[name] = 0;
    return new Response(response.body.pipeThrough(new TransformStream({
      transform(chunk, out) {
        loaded[name] += chunk.byteLength;
        showProgress();
        out.enqueue(chunk);
      },
    })), {headers: {'Content-Type': response.headers.get('Content-Type') || ''}});
  };
  const download = name => fetch(name).then(r => counted(name, r));
  const done = name => response => {
    page.done[name] = performance.now();
    loaded[name] = SIZES[name] || 0;
    showProgress();
    return response;
  };

  const compiled = download('gobblestamp.wasm').then(r => {
    const asWasm = new Response(r.body, {headers: {'Content-Type': 'application/wasm'}});
    return WebAssembly.compileStreaming ? WebAssembly.compileStreaming(asWasm)
      : asWasm.arrayBuffer().then(bytes => WebAssembly.compile(bytes));
  }).then(done('gobblestamp.wasm'));
  const sounds = download('gobblestamp.data').then(r => r.arrayBuffer()).then(done('gobblestamp.data'));
  const script = new Promise((resolve, reject) => {
    const tag = document.createElement('script');
    tag.src = 'gobblestamp.js';
    tag.onload = resolve;
    tag.onerror = () => reject(new Error('gobblestamp.js could not be loaded'));
    document.body.append(tag);
  }).then(done('gobblestamp.js'));

  const everything = Promise.all([compiled, sounds, script]);
  everything.then(() => {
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
    const [wasm, soundData] = await everything;
    const module = {
      canvas,
      SDL2: {audioContext},
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(wasm, imports).then(instance => done(instance, wasm));
        return {};
      },
      // The sounds, downloaded with the module (a copy: a later run takes them again).
      getPreloadedPackage: () => soundData.slice(0),
      onProgramEnded: ended,
      print: text => console.log(text),
      printErr: text => console.error(text),
    };
    page.module = module;
    createGobblestamp(module);
  });
})();
