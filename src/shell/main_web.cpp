// The game in a browser page: the shell over the web device. Its data folder
// is two folders: the saved files, kept in the browser's storage, and the
// sounds, preloaded with the module and never stored.
#include <string>
#include <vector>

#include "gameplay/player.h"
#include "platform/files/files.h"
#include "platform/host/host.h"
#include "platform/web/web_device.h"
#include "platform/web/web_page.h"
#include "render/stereo_drawer.h"
#include "shell/game.h"

namespace {

const char* const SAVES_DIR = "/saves";     // kept in the browser's storage
const char* const SOUNDS_DIR = "/sounds";   // preloaded with the module

bool settings_read = false;
int saved_best = 0, saved_glasses = 0;

void save_settings() {
  glasses_setup(2);
  best_score_file(1);
  saved_best = player->best_sc;
  saved_glasses = glasses_mode;
}

// The page's pause control follows the screen.
const char* screen_name(int state) {
  switch (state) {
    case STATE_PLAYING: return "playing";
    case STATE_PAUSED: return "paused";
    case STATE_TITLE: return "title";
    case STATE_GAME_OVER: return "game-over";
    default: return "intro";
  }
}
int shown_state = -1;

// A page is closed without an orderly exit, so what the desktop saves only at
// exit is saved as soon as it is settled: a finished game's best score and a
// new glasses mode, between games (never in the middle of one).
void on_frame() {
  web::frame_shown(pacing_mode == PACING_VSYNC);
  if (game_state != shown_state) {
    shown_state = game_state;
    web::screen_shown(screen_name(game_state));
  }
  if (!settings_read) {
    // The first frame comes after start-up has read both files.
    settings_read = true;
    saved_best = player->best_sc;
    saved_glasses = glasses_mode;
    return;
  }
  if (game_state == STATE_PLAYING) return;
  if (player->best_sc != saved_best || glasses_mode != saved_glasses) save_settings();
}

// Hidden or closing: a page may never run again, so both files are saved now,
// as an orderly exit would (a game being played counts with its score so far).
void on_page_hidden() {
  if (settings_read) save_settings();
}

void on_file_saved(const std::string&, const std::vector<uint8_t>&) { web::store_saves(); }

}  // namespace

int main() {
  web::mount_saves(SAVES_DIR);
  files::set_data_root(files::DataRoot{{SAVES_DIR, SOUNDS_DIR}, SAVES_DIR});
  files::set_write_observer(on_file_saved);
  frame_presented_hook = on_frame;

  int code = 1;
  {
    plat::WebDevice dev(on_page_hidden);
    host::use_device(&dev);
    code = run_game();
  }
  web::finish_saves();
  web::program_ended(code);
  return code;
}
