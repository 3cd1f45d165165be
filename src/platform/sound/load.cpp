// Loads sounds: a data file is read whole (only a regular file, found by the
// game's path rules) and its Ogg Vorbis bytes decoded into a whole sound, or
// refused. Anything a user may have put in the data folder arrives here, so every
// doubt means "no sound": a stream cut short, bytes that are not Vorbis, a
// decoding error, more than two channels, an odd rate, or a length over ten
// minutes (checked before decoding and again while decoding, since the length
// a stream announces can lie).
#include <algorithm>
#include <bit>
#include <cstring>

#include <vorbis/vorbisfile.h>

#include "platform/files/files.h"
#include "platform/sound/sound_data.h"

namespace sound {
namespace {

// --- the whole file must be there ---

uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// libogg works the checksum out into the page's header, so a copy of the
// header takes it; the body is only read.
bool checksum_right(const uint8_t* page, size_t header_len, size_t len) {
  uint8_t header[27 + 255];
  std::memcpy(header, page, header_len);
  ogg_page og{header, long(header_len), const_cast<uint8_t*>(page + header_len), long(len - header_len)};
  ogg_page_checksum_set(&og);
  return std::memcmp(header + 22, page + 22, 4) == 0;
}

// Where the pages of a file lie: the start of each part (one, unless the file
// is chained), and the end of the last page.
struct Layout {
  std::vector<size_t> parts;
  size_t end = 0;
};

// True when the bytes start with Ogg pages laid back to back that make whole
// logical streams: every page belongs to a stream its beginning-of-stream page
// began, every stream reaches its end-of-stream page, and a chained file's next
// part begins only once the streams of the part before have all ended. A file
// cut short either leaves its last page incomplete or never reaches that page,
// and the decoder would otherwise play the part that is left without
// complaint. A page whose checksum is wrong is damaged: the decoder would skip
// it and hunt for the next page in its data, where a page may lie embedded.
// Bytes after the last page are ignored.
bool whole_ogg(const uint8_t* p, size_t n, Layout& layout) {
  constexpr uint8_t BEGIN = 2, END = 4;
  std::vector<uint32_t> open;
  bool after_begin = false;
  size_t off = 0;
  while (n - off >= 4 && std::memcmp(p + off, "OggS", 4) == 0) {
    if (n - off < 27) return false;
    const uint8_t flags = p[off + 5];
    const uint32_t serial = le32(p + off + 14);
    const size_t segments = p[off + 26];
    if (n - off < 27 + segments) return false;
    size_t len = 27 + segments;
    for (size_t i = 0; i < segments; i++) len += p[off + 27 + i];
    if (n - off < len || !checksum_right(p + off, 27 + segments, len)) return false;
    const bool known = std::find(open.begin(), open.end(), serial) != open.end();
    if (flags & BEGIN) {
      if (known) return false;
      if (!after_begin) {
        if (!open.empty()) return false;
        layout.parts.push_back(off);
      }
      open.push_back(serial);
    } else if (!known) {
      return false;
    }
    after_begin = flags & BEGIN;
    if (flags & END) std::erase(open, serial);
    off += len;
  }
  layout.end = off;
  return !layout.parts.empty() && open.empty();
}

// --- reading from memory through the decoder's callbacks ---

struct MemSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

size_t mem_read(void* dst, size_t item, size_t count, void* src) {
  auto* m = static_cast<MemSource*>(src);
  if (item == 0) return 0;
  const size_t items = std::min(count, (m->size - m->pos) / item);
  std::memcpy(dst, m->data + m->pos, items * item);
  m->pos += items * item;
  return items;
}

int mem_seek(void* src, ogg_int64_t offset, int whence) {
  auto* m = static_cast<MemSource*>(src);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = ogg_int64_t(m->pos);
  else if (whence == SEEK_END) base = ogg_int64_t(m->size);
  else if (whence != SEEK_SET) return -1;
  if (offset < -base || offset > ogg_int64_t(m->size) - base) return -1;
  m->pos = size_t(base + offset);
  return 0;
}

int mem_close(void*) { return 0; }

long mem_tell(void* src) { return long(static_cast<MemSource*>(src)->pos); }

// Decodes one part of the file onto the end of `s`: the first part sets the
// sound's shape, and every later one must have it. `announced` counts the
// frames the parts so far claim. False on any error or when it runs too long.
bool decode_part(OggVorbis_File& vf, Sound& s, int64_t& announced) {
  // One part is one stream to the library too; it never searches for the next.
  if (ov_streams(&vf) != 1) return false;
  const vorbis_info* vi = ov_info(&vf, 0);
  if (!vi || vi->channels < 1 || vi->channels > 2) return false;
  if (vi->rate < MIN_SOUND_RATE || vi->rate > MAX_SOUND_RATE) return false;
  if (s.channels == 0) {
    s.rate = int(vi->rate);
    s.channels = vi->channels;
  }
  const int channels = s.channels;
  const long rate = s.rate;
  if (vi->channels != channels || vi->rate != rate) return false;   // a second sound's shape

  const int64_t max_frames = int64_t(rate) * MAX_SOUND_SECONDS;
  const ogg_int64_t length = ov_pcm_total(&vf, -1);
  if (length < 0 || length > max_frames - announced) return false;
  announced += length;
  // The announced length is only a hint: a few bytes may claim minutes.
  s.samples.reserve(std::min<size_t>(size_t(announced) * size_t(channels), size_t(1) << 22));
  constexpr int BIG_ENDIAN_OUT = std::endian::native == std::endian::big ? 1 : 0;
  int16_t buf[4096];
  for (;;) {
    int link = 0;
    const long got = ov_read(&vf, reinterpret_cast<char*>(buf), sizeof buf, BIG_ENDIAN_OUT, 2, 1,
                             &link);
    if (got == 0) return true;
    if (got < 0) return false;   // a hole: the data is damaged
    const size_t n = size_t(got) / sizeof(int16_t);
    if (int64_t((s.samples.size() + n) / size_t(channels)) > max_frames) return false;
    s.samples.insert(s.samples.end(), buf, buf + n);
  }
}

std::string file_name_part(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

SoundRef load_sound_from_memory(const uint8_t* bytes, size_t size, const std::string& name,
                                bool loop) {
  Layout layout;
  if (!bytes || !whole_ogg(bytes, size, layout)) return nullptr;
  // Each part of a chained file is opened on its own. Given them all, the
  // library would search the bytes for where each part begins, and it can
  // find a page laid inside another page's data there; and when a part it
  // finds has headers it cannot read, it leaks (libvorbisfile 1.3.7).
  const ov_callbacks callbacks{mem_read, mem_seek, mem_close, mem_tell};
  auto s = std::make_shared<Sound>();
  int64_t announced = 0;
  for (size_t i = 0; i < layout.parts.size(); i++) {
    const size_t from = layout.parts[i];
    const size_t to = i + 1 < layout.parts.size() ? layout.parts[i + 1] : layout.end;
    MemSource src{bytes + from, to - from, 0};
    OggVorbis_File vf;
    // On failure the decoder has already released what it set up.
    if (ov_open_callbacks(&src, &vf, nullptr, 0, callbacks) != 0) return nullptr;
    const bool ok = decode_part(vf, *s, announced);
    ov_clear(&vf);
    if (!ok) return nullptr;
  }
  s->frames = int64_t(s->samples.size() / size_t(s->channels));
  if (s->frames == 0) return nullptr;
  s->samples.shrink_to_fit();
  s->name = file_name_part(name);
  s->loop = loop;
  return s;
}

SoundRef make_sound(const std::string& name, int rate, int channels, std::vector<int16_t> samples,
                    bool loop) {
  if (rate < MIN_SOUND_RATE || rate > MAX_SOUND_RATE || channels < 1 || channels > 2)
    return nullptr;
  if (samples.empty() || samples.size() % size_t(channels) != 0) return nullptr;
  const int64_t frames = int64_t(samples.size() / size_t(channels));
  if (frames > int64_t(rate) * MAX_SOUND_SECONDS) return nullptr;
  auto s = std::make_shared<Sound>();
  s->name = file_name_part(name);
  s->loop = loop;
  s->rate = rate;
  s->channels = channels;
  s->frames = frames;
  s->samples = std::move(samples);
  return s;
}

const std::string& sound_name(const Sound& s) { return s.name; }
int sound_rate(const Sound& s) { return s.rate; }
int sound_channel_count(const Sound& s) { return s.channels; }
int64_t sound_frames(const Sound& s) { return s.frames; }
bool sound_loops(const Sound& s) { return s.loop; }

// Ten minutes of Vorbis at any sane bit rate fits well within this.
constexpr size_t MAX_SOUND_FILE_BYTES = size_t(64) << 20;

SoundRef load_sound(const std::string& path, bool loop) {
  std::vector<uint8_t> bytes;
  if (!files::read_all(path, bytes, MAX_SOUND_FILE_BYTES) || bytes.empty()) return nullptr;
  return load_sound_from_memory(bytes.data(), bytes.size(), path, loop);
}

}  // namespace sound
