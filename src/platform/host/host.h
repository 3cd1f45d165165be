// The host: the application shell the game runs in. It owns the current
// device, the display and audio opening, whether the application is suspended
// (not the active one), close requests, and the clock. It brings the device's
// events in and hands each to the input module and to its own state; it knows
// nothing of how a device works, and devices know nothing of it.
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
int refresh_rate_hz();        // as the system reports it, 0 when unknown
void hide_pointer();
// Audio output, opened once the display is; silent when there is none.
void open_audio();
void close_audio();

// Takes the device's pending events in: input and the host's own state see
// each, in order. Every query of either does this first.
void pump_events();

// Suspended: not the active application. Both queries process pending events.
// Suspension and activation discard all pending key and mouse input.
bool suspended();
bool close_requested();       // a close request since the last query; clears it
void wait_events(int timeout_ms);   // sleeps until an event arrives or the timeout passes

// Clock.
uint32_t millisecs();
void delay(int ms);

void reset_state();   // active, no close pending (start-up and tests)

}  // namespace host
