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
