// The page glue, written as small JavaScript pieces inside the module. The
// program's waits become promises the browser resolves (ASYNCIFY unwinds the
// stack meanwhile), so the loops of the game run unchanged.
#include "platform/web/web_page.h"

#include <emscripten/emscripten.h>

namespace web {
namespace {

// A frame wait ends on the animation frame, or at once when the page's
// visibility changes (a hidden page gets no animation frames).
EM_ASYNC_JS(void, js_wait_for_animation_frame, (), {
  await new Promise(resolve => {
    let frame = 0;
    const done = () => {
      Module.gobbleWakeOnVisibility = null;
      cancelAnimationFrame(frame);
      resolve();
    };
    if (document.hidden) {
      setTimeout(done, 0);
      return;
    }
    frame = requestAnimationFrame(done);
    Module.gobbleWakeOnVisibility = done;
  });
});

// A timed wait also ends when the page is hidden or shown or gains or loses
// the focus: the program is then told at once, not after a throttled timer.
EM_ASYNC_JS(void, js_wait, (int ms), {
  await new Promise(resolve => {
    let timer = 0;
    const done = () => {
      Module.gobbleWakeOnVisibility = Module.gobbleWakeOnFocus = null;
      clearTimeout(timer);
      resolve();
    };
    timer = setTimeout(done, ms);
    Module.gobbleWakeOnVisibility = Module.gobbleWakeOnFocus = done;
  });
});

// The picture canvas follows its size in device pixels (a ResizeObserver,
// exact where the browser reports device pixels); the canvas gets the largest
// whole multiple of the picture that fits, which the browser then scales
// smoothly to its place (the desktop's look: sharp, even pixels, no seams).
EM_JS(void, js_open_picture, (int w, int h), {
  const input = Module.canvas;
  let canvas = input.parentNode.querySelector('canvas.gobble-picture');
  if (!canvas) {
    canvas = document.createElement('canvas');
    canvas.className = 'gobble-picture';
    input.after(canvas);
  }
  // Over the program's canvas, letting the pointer through to it.
  canvas.style.cssText = 'position:absolute;left:0;top:0;width:100%;height:100%;display:block;' +
    'pointer-events:none;object-fit:contain;background:#000';
  canvas.width = w;
  canvas.height = h;
  // Canvases drawn by the CPU: where the browser has no graphics card but
  // treats its software GL as one, a canvas it would "accelerate" costs that
  // GL's work for every pixel (a 1920 x 1080 window fell to 18 frames a
  // second); drawn by the CPU it holds 60, and the browser's compositor only
  // takes the finished picture.
  const options = {alpha: false, willReadFrequently: true};
  const small = document.createElement('canvas');
  small.width = w;
  small.height = h;
  const p = {canvas, w, h, scale: 1, resized: true, deviceW: 0, deviceH: 0,
             context: canvas.getContext('2d', options),
             small, smallContext: small.getContext('2d', options), image: null};
  p.observer = new ResizeObserver(entries => {
    const e = entries[entries.length - 1];
    const box = e.devicePixelContentBoxSize && e.devicePixelContentBoxSize[0];
    p.deviceW = box ? box.inlineSize : Math.round(e.contentRect.width * devicePixelRatio);
    p.deviceH = box ? box.blockSize : Math.round(e.contentRect.height * devicePixelRatio);
    p.resized = true;
  });
  try {
    p.observer.observe(canvas, {box: 'device-pixel-content-box'});
  } catch (err) {
    p.observer.observe(canvas);
  }
  Module.gobblePicture = p;
});

EM_JS(void, js_show_picture, (const void* rgba, int w, int h), {
  const p = Module.gobblePicture;
  if (!p) return;
  if (p.resized) {
    p.resized = false;
    const scale = Math.max(1, Math.min(Math.floor(p.deviceW / w), Math.floor(p.deviceH / h)));
    if (scale !== p.scale || p.canvas.width !== w * scale) {
      p.scale = scale;
      p.canvas.width = w * scale;   // clears the canvas and its settings
      p.canvas.height = h * scale;
    }
    p.context.imageSmoothingEnabled = false;
  }
  // The program's pixels as they are in its memory, read in place (the view
  // is made again when the memory has grown).
  if (!p.image || p.image.data.buffer !== HEAPU8.buffer || p.imageAt !== rgba) {
    p.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h);
    p.imageAt = rgba;
  }
  if (p.scale === 1) {
    p.context.putImageData(p.image, 0, 0);
  } else {
    p.smallContext.putImageData(p.image, 0, 0);
    p.context.drawImage(p.small, 0, 0, w * p.scale, h * p.scale);
  }
});

EM_JS(void, js_close_picture, (), {
  const p = Module.gobblePicture;
  if (!p) return;
  p.observer.disconnect();
  Module.gobblePicture = null;
});

// The page being hidden or left is noted and wakes the program; it saves in
// its own time (calling into it while it waits would run on its stack).
EM_JS(void, js_listen, (), {
  if (Module.gobbleListeners) return;
  const wake = name => { const w = Module[name]; if (w) w(); };
  const hidden = () => {
    Module.gobblePageHidden = true;
    wake('gobbleWakeOnVisibility');
  };
  const l = {
    visibilitychange: () => {
      if (document.visibilityState === 'hidden') hidden();
      else wake('gobbleWakeOnVisibility');
    },
    pagehide: hidden,
    focus: () => wake('gobbleWakeOnFocus'),
    key: e => {
      const vk = e.detail | 0;
      if (vk > 0 && vk < 256) (Module.gobblePageKeys = Module.gobblePageKeys || []).push(vk);
    },
  };
  document.addEventListener('gobble:key', l.key);
  document.addEventListener('visibilitychange', l.visibilitychange);
  window.addEventListener('pagehide', l.pagehide);
  window.addEventListener('focus', l.focus);
  window.addEventListener('blur', l.focus);
  Module.gobbleListeners = l;
});

EM_JS(int, js_take_page_hidden, (), {
  const hidden = Module.gobblePageHidden;
  Module.gobblePageHidden = false;
  return hidden ? 1 : 0;
});

EM_JS(void, js_stop_listening, (), {
  const l = Module.gobbleListeners;
  if (!l) return;
  document.removeEventListener('visibilitychange', l.visibilitychange);
  window.removeEventListener('pagehide', l.pagehide);
  window.removeEventListener('focus', l.focus);
  window.removeEventListener('blur', l.focus);
  document.removeEventListener('gobble:key', l.key);
  Module.gobbleListeners = null;
});

EM_JS(int, js_take_page_key, (), {
  const keys = Module.gobblePageKeys;
  return keys && keys.length ? keys.shift() : 0;
});

EM_JS(void, js_screen_shown, (const char* name), {
  document.dispatchEvent(new CustomEvent('gobble:screen', {detail: UTF8ToString(name)}));
});

EM_ASYNC_JS(void, js_mount_saves, (const char* folder), {
  const dir = UTF8ToString(folder);
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  await new Promise(resolve => FS.syncfs(true, err => {
    if (err) console.warn('Gobblestamp: saved files not read back (' + err + ')');
    resolve();
  }));
});

// One store at a time, each after the one before.
EM_JS(void, js_store_saves, (), {
  const before = Module.gobbleStoring || Promise.resolve();
  Module.gobbleStoring = before.then(() => new Promise(resolve => FS.syncfs(false, err => {
    if (err) console.warn('Gobblestamp: files not saved in the browser (' + err + ')');
    resolve();
  })));
});

EM_ASYNC_JS(void, js_finish_saves, (), {
  await (Module.gobbleStoring || Promise.resolve());
});

EM_JS(void, js_frame_shown, (int paced_by_refresh), {
  if (!Module.gameFrames) {
    Module.gameFrames = 0;
    Module.firstFrameAt = performance.now();
    Module.pacing = paced_by_refresh ? 'refresh' : 'clock';
  }
  Module.gameFrames += 1;
});

EM_JS(void, js_program_ended, (int code), {
  const ended = Module.onProgramEnded;
  if (ended) setTimeout(() => ended(code), 0);
});

}  // namespace

void open_picture(int width, int height) { js_open_picture(width, height); }
void show_picture(const void* rgba, int width, int height) { js_show_picture(rgba, width, height); }
void close_picture() { js_close_picture(); }
void wait_for_animation_frame() { js_wait_for_animation_frame(); }
void wait(int ms) { js_wait(ms > 0 ? ms : 0); }
void listen() { js_listen(); }
bool take_page_hidden() { return js_take_page_hidden() != 0; }
void stop_listening() { js_stop_listening(); }

int take_page_key() { return js_take_page_key(); }
void screen_shown(const char* name) { js_screen_shown(name); }

void mount_saves(const std::string& folder) { js_mount_saves(folder.c_str()); }

void store_saves() { js_store_saves(); }
void finish_saves() { js_finish_saves(); }
void frame_shown(bool paced_by_refresh) { js_frame_shown(paced_by_refresh ? 1 : 0); }
void program_ended(int code) { js_program_ended(code); }

}  // namespace web
