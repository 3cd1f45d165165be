// What the program asks of the page it runs in: waiting by giving control
// back to the browser (input, sound and drawing happen only then), the saved
// files in the browser's storage, and telling the page that a run is over.
//
// Every wait resolves early when the page is hidden or shown, or on a key or
// button press, so a game waiting on the clock hears about it at once.
#pragma once
#include <string>

namespace web {

// The picture: a 2D canvas laid over the program's canvas (which keeps the
// input), enlarged by the whole factor that fits the screen's pixels under it
// with sharp pixels, then fitted smoothly by the browser. No WebGL: without a
// graphics card the browser would draw WebGL on the CPU, a full canvas of
// device pixels every frame.
void open_picture(int width, int height);
// Shows `rgba` (width x height, bytes R, G, B, A) on the next animation frame.
void show_picture(const void* rgba, int width, int height);
// Stops following the canvas's size; the last picture stays on the page.
void close_picture();

// Returns on the browser's next animation frame (when the page is hidden,
// after one turn of the browser's task loop instead).
void wait_for_animation_frame();
// Gives control to the browser for up to `ms` milliseconds (0: one turn).
void wait(int ms);

// Listens to the page: its being hidden or left is noted for
// take_page_hidden, and that and focus changes end a pending wait early.
void listen();
// True once after the page was hidden or left.
bool take_page_hidden();
void stop_listening();

// Mounts the browser's storage (IndexedDB) on `folder` and fills it with what
// was saved there before.
void mount_saves(const std::string& folder);
// Stores the folder's files: started now, finished in the background (a
// later call queues behind a running one).
void store_saves();
// Waits until every store started has finished.
void finish_saves();

// The next key the page's own controls pressed (a virtual-key code), 0 when
// none is waiting. The page asks with a `gobble:key` event on its document.
int take_page_key();

// Tells the page which screen the program shows (a `gobble:screen` event on
// the document), so that its controls can follow.
void screen_shown(const char* name);

// Counts the program's frames for the page (the first one marks start-up
// done); `paced_by_refresh` tells the page how start-up chose to pace them.
void frame_shown(bool paced_by_refresh);
// The program has ended: the page takes over (it offers to play again).
void program_ended(int code);

}  // namespace web
