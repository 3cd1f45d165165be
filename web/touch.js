// The page for the input in use: touch, a gamepad, or the mouse and keys. Its
// words follow whichever was used last; with touch a pause control appears
// beside the picture (the game has no Escape key there). Also what a phone
// needs of any page that plays: no long-press menu or pinch, landscape when
// full screen, and the sound back on when the page comes back.
'use strict';
(() => {
  const body = document.body;
  const start = document.getElementById('start');
  const pause = document.getElementById('pause');
  const pauseLabel = pause.querySelector('.label');
  const VK_SPACE = 32;   // pauses in play, resumes on the pause menu

  // --- which input is in use ---
  let input = '';
  let screen = '';   // the program's screen, told by the program
  function use(kind) {
    if (kind === input) return;
    const resized = (kind === 'touch') !== (input === 'touch');
    input = body.dataset.input = kind;
    playLabel();
    // The controls move beside or below the picture: the picture is fitted
    // again, and the program hears of its new size.
    if (resized) window.dispatchEvent(new Event('resize'));
  }
  // Before any input: what the main pointer is (a finger on phones and tablets).
  use(matchMedia('(pointer: coarse)').matches ? 'touch' : 'mouse');
  window.addEventListener('pointerdown', e => use(e.pointerType === 'mouse' ? 'mouse' : 'touch'), true);
  window.addEventListener('pointermove', e => { if (e.pointerType === 'mouse') use('mouse'); }, true);
  window.addEventListener('keydown', () => use('mouse'), true);
  // A browser shows a pad only once one of its buttons is pressed; after that
  // a press or a pushed stick says it is in use again.
  let padTimer = 0;
  const padActive = () => Array.from(navigator.getGamepads ? navigator.getGamepads() : [])
    .some(p => p && (p.buttons.some(b => b.pressed) || p.axes.some(a => Math.abs(a) > 0.5)));
  window.addEventListener('gamepadconnected', () => {
    use('pad');
    if (!padTimer) padTimer = setInterval(() => { if (padActive()) use('pad'); }, 250);
  });

  // "Click to play" says "Tap to play" to a finger (page.js writes the words).
  function playLabel() {
    const text = start.textContent;
    const fixed = input === 'touch' ? text.replace(/\bClick\b/, 'Tap') : text.replace(/\bTap\b/, 'Click');
    if (fixed !== text) start.textContent = fixed;
  }
  new MutationObserver(playLabel).observe(start, {childList: true, characterData: true, subtree: true});

  // --- the pause control ---
  // It presses Space for the program: the pause menu in play, back to the
  // game on the pause menu. Elsewhere there is nothing to pause.
  function showScreen(name) {
    screen = name;
    const paused = name === 'paused';
    pause.disabled = !(name === 'playing' || paused);
    pause.classList.toggle('resume', paused);
    pauseLabel.textContent = paused ? 'Resume' : 'Pause';
    pause.setAttribute('aria-label', paused ? 'Resume the game' : 'Pause the game');
  }
  showScreen('');
  document.addEventListener('gobble:screen', e => showScreen(e.detail));
  pause.addEventListener('click', () => {
    pause.blur();   // Space is the game's, not the button's
    if (pause.disabled) return;
    document.dispatchEvent(new CustomEvent('gobble:key', {detail: VK_SPACE}));
  });
  // When the program ends or starts again, nothing is paused until it says so.
  new MutationObserver(() => { if (!start.hidden) showScreen(''); })
    .observe(start, {attributes: true, attributeFilter: ['hidden']});

  // --- a phone's page ---
  document.addEventListener('contextmenu', e => e.preventDefault());
  document.addEventListener('gesturestart', e => e.preventDefault());   // Safari's pinch
  document.addEventListener('fullscreenchange', () => {
    const orientation = window.screen.orientation;
    if (document.fullscreenElement && orientation && orientation.lock) orientation.lock('landscape').catch(() => {});
  });

  // A phone suspends a page's sound in the background; back in front, the
  // page may resume it (it has had the player's tap before).
  function resumeSound() {
    const module = window.gobble && window.gobble.module;
    const context = module && module.SDL2 && module.SDL2.audioContext;
    if (context && document.visibilityState === 'visible' && context.state !== 'running' && context.state !== 'closed') {
      context.resume().catch(() => {});
    }
  }
  document.addEventListener('visibilitychange', resumeSound);
  window.addEventListener('pageshow', resumeSound);
  window.addEventListener('focus', resumeSound);
  window.addEventListener('pointerdown', resumeSound);

  // Read by the phone test: the input in use and the screen the program shows.
  window.gobbleInput = {get input() { return input; }, get screen() { return screen; }};
})();
