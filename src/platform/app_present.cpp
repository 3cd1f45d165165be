// Showing the renderer's back buffer. Apart from the rest of app so that the
// application state can be used without the renderer.
#include "platform/app.h"
#include "platform/device.h"
#include "platform/render/render.h"

namespace app {

void present(bool vsync) { plat::device().present(gfx::back_buffer(), vsync); }
bool can_wait_for_refresh() { return plat::device().can_wait_for_refresh(); }

}  // namespace app
