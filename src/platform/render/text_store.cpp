// Loading fonts by name from the files compiled into the program.
#include "platform/files/files.h"
#include "platform/render/render.h"

namespace gfx {

FontRef load_font(const std::string& embedded_name, int pixel_size, bool smoothing) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!files::find_embedded(embedded_name, data, size)) return nullptr;
  return load_font_data(data, size, pixel_size, smoothing);
}

}  // namespace gfx
