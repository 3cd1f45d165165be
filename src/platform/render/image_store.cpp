// Loading images by name from the files compiled into the program.
#include "platform/files/files.h"
#include "platform/render/render.h"

namespace gfx {

ImageRef load_image(const std::string& embedded_name) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!files::find_embedded(embedded_name, data, size)) return nullptr;
  return load_image_png(data, size);
}

}  // namespace gfx
