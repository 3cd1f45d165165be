// Writes the sound fuzzer's seed files into the folder given: a few tiny
// streams that load (mono, stereo, chained) and near misses that must not
// (cut short, three channels, not Ogg at all, empty). Seeds that reach deep
// into the decoder let the fuzzer mutate from there instead of from noise.
#include <cstdio>
#include <fstream>
#include <string>

#include "audio/vorbis_maker.h"

namespace {

void write(const std::string& dir, const char* name, const vmk::Bytes& b) {
  std::ofstream(dir + "/" + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  std::printf("%s: %zu bytes\n", name, b.size());
}

vmk::Bytes tone(int rate, int channels, int frames, int serial = 1) {
  return vmk::paginate(vmk::encode_packets(rate, channels, vmk::sine(rate, channels, 440, frames), 0.0f),
                       serial);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  write(dir, "mono_8000.ogg", tone(8000, 1, 600));
  const vmk::Bytes stereo = tone(44100, 2, 1500);
  write(dir, "stereo_44100.ogg", stereo);
  vmk::Bytes chained = tone(22050, 1, 300, 1);
  const vmk::Bytes second = tone(22050, 1, 200, 2);
  chained.insert(chained.end(), second.begin(), second.end());
  write(dir, "chained_22050.ogg", chained);
  write(dir, "cut_short.ogg", vmk::Bytes(stereo.begin(), stereo.end() - 9));
  write(dir, "three_channels.ogg", tone(11025, 3, 300));
  const std::string text = "RIFF$...WAVEfmt not a sound the game can play";
  write(dir, "not_ogg.bin", vmk::Bytes(text.begin(), text.end()));
  write(dir, "empty.bin", {});
  return 0;
}
