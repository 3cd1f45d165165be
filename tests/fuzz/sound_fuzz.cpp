// Fuzzes the sound loader with whole files, as a user may leave them in data/.
// A sound that loads must be in range and consistent, and must play through
// the mixer: a one-shot ends when its frames run out, a loop plays on, and a
// stopped channel leaves the mixer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <ogg/ogg.h>

#include "platform/sound/sound.h"
#include "platform/sound/sound_data.h"

namespace {

[[noreturn]] void fail(const char* what, const sound::Sound& s) {
  std::fprintf(stderr, "sound fuzz: %s (rate %d, channels %d, frames %lld, samples %zu)\n", what,
               s.rate, s.channels, static_cast<long long>(s.frames), s.samples.size());
  std::abort();
}

// --- Ogg page checksums ---
// libogg drops a page whose checksum is wrong, so nearly every mutation would
// stop there. A second copy with each page's checksum made right carries the
// mutation on into the decoder.

// Rewrites the checksum of every complete page laid back to back from the
// start; true when any changed.
bool fix_checksums(std::vector<uint8_t>& b) {
  bool changed = false;
  size_t off = 0;
  while (b.size() - off >= 27 && b[off] == 'O' && b[off + 1] == 'g' && b[off + 2] == 'g' &&
         b[off + 3] == 'S') {
    const size_t segments = b[off + 26];
    if (b.size() - off < 27 + segments) break;
    size_t len = 27 + segments;
    for (size_t i = 0; i < segments; i++) len += b[off + 27 + i];
    if (b.size() - off < len) break;
    const uint8_t old[4] = {b[off + 22], b[off + 23], b[off + 24], b[off + 25]};
    const long header_len = long(27 + segments);
    ogg_page og{b.data() + off, header_len, b.data() + off + header_len, long(len) - header_len};
    ogg_page_checksum_set(&og);
    changed |= std::memcmp(old, b.data() + off + 22, 4) != 0;
    off += len;
  }
  return changed;
}

// --- what a loaded sound must be ---

constexpr int MIXED_FRAMES = 2048;

void check(const sound::SoundRef& ref, bool loop, int out_rate) {
  if (!ref) return;
  const sound::Sound& s = *ref;
  if (s.rate < sound::MIN_SOUND_RATE || s.rate > sound::MAX_SOUND_RATE) fail("rate out of range", s);
  if (s.channels < 1 || s.channels > 2) fail("channel count out of range", s);
  if (s.frames < 1 || s.frames > int64_t(s.rate) * sound::MAX_SOUND_SECONDS) fail("length out of range", s);
  if (s.samples.size() != size_t(s.frames) * size_t(s.channels)) fail("samples do not match frames", s);
  if (s.loop != loop || s.name != "fuzz.ogg") fail("name or loop flag lost", s);

  sound::set_output_rate(out_rate);
  sound::ChannelRef ch = sound::cue_sound(ref);
  sound::resume(*ch);
  int16_t out[MIXED_FRAMES * sound::MIX_CHANNELS];
  sound::mix(out, MIXED_FRAMES);
  // Output frames the sound lasts at this rate, give or take the rounding of the step.
  const int64_t lasts = s.frames * out_rate / s.rate;
  const bool on = sound::playing(*ch);
  if (loop && !on) fail("a loop stopped by itself", s);
  if (!loop && on && lasts + 2 < MIXED_FRAMES) fail("a one-shot played on past its end", s);
  if (!loop && !on && lasts > MIXED_FRAMES + 2) fail("a one-shot ended early", s);
  sound::stop(*ch);
  sound::mix(out, 512);   // the fade-out after a stop is over in 2 ms
  ch.reset();
  if (sound::channels_alive() != 0) fail("a stopped channel stayed in the mixer", s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Bytes after the last stream are ignored by the loader, so the size is a
  // free choice for the fuzzer: it picks the loop flag and the output rate.
  static constexpr int OUT_RATES[4] = {44100, 48000, 8000, 96000};
  const bool loop = size & 1;
  const int out_rate = OUT_RATES[(size >> 1) & 3];
  check(sound::load_sound_from_memory(data, size, "data\\fuzz.ogg", loop), loop, out_rate);

  std::vector<uint8_t> fixed(data, data + size);
  if (fix_checksums(fixed))
    check(sound::load_sound_from_memory(fixed.data(), fixed.size(), "data\\fuzz.ogg", loop), loop,
          out_rate);
  return 0;
}
