// The host: the application shell the game runs in. It owns the current
// device, the display and audio opening, whether the application is suspended
// (not the active one), close requests, and the clock. It passes the device's
// events on to the input module; it knows nothing of how a device works, and
// devices know nothing of it.
#pragma once
#include <cstdint>
#include <string>

namespace plat {
class Device;
}

namespace host {

// The device the platform layer runs on (the SDL desktop device, or the
// headless one for tests and tools); null to drop it.
void use_device(plat::Device* d);
plat::Device& device();

// Display. open_display creates the full-screen 640 x 480 picture; false when no
// display could be opened (a clear line has been printed to stderr then).
void set_title(const std::string& title);
bool open_display(int width, int height);
void close_display();
void present(bool vsync);     // shows the back buffer, waiting for the refresh when vsync
bool can_wait_for_refresh();  // false: presents never wait, only the clock can pace
void hide_pointer();
// Audio output, opened once the display is; silent when there is none.
void open_audio();
void close_audio();

// Suspended: not the active application. Both queries process pending events.
// Suspension and activation discard all pending key and mouse input.
bool suspended();
bool close_requested();       // a close request since the last query; clears it
void wait_events(int timeout_ms);   // sleeps until an event arrives or the timeout passes

// Clock.
uint32_t millisecs();
void delay(int ms);

// --- fed by the devices ---
void on_focus(bool active);
void on_close();
void reset_state();

}  // namespace host
