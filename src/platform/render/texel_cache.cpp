// What drawing derives from an image's texels, kept by the renderer per image:
// the runs of non-transparent texels per row (so masked sprites skip their
// holes) and a few tinted copies of frames (texels already multiplied by the
// colours and alphas the image is drawn with, so that a full-screen backdrop
// pass is one saturating add per pixel). Each entry remembers the texel
// version it was made from and starts again when the image's differs; an
// image's end drops its entry.
#include <algorithm>
#include <unordered_map>

#include "platform/render/internal.h"

namespace gfx {

namespace {

constexpr int MAX_TINTS = 8;         // per image, least recently used goes
constexpr int MAX_SEEN = 8;          // tints asked for once on a large frame
constexpr size_t SMALL_FRAME = 4096; // texels; tinted at first sight
constexpr int MERGE_GAP = 3;         // transparent texels a run may swallow

bool same_tint(const Tint& a, const Tint& b) {
  return a.form == b.form && a.r == b.r && a.g == b.g && a.b == b.b &&
         (a.form == SourceForm::tinted || a.A == b.A);
}

struct Derived {
  uint64_t version = 0;
  int w = 0, h = 0, frames = 0;
  std::vector<FrameRuns> runs;
  std::vector<char> runs_built;
  struct Entry {
    int frame;
    Tint key;
    uint64_t used;
    std::vector<uint32_t> px;
  };
  std::vector<Entry> tints;
  struct Seen {
    int frame;
    Tint key;
  };
  std::vector<Seen> seen;
  uint64_t clock = 0;
};

// Keyed by the image's address: an image at an address that held another
// image before carries another version. Never destroyed, so that images that
// end at exit can still leave it.
std::unordered_map<const Image*, Derived>& derived_table() {
  static auto* table = new std::unordered_map<const Image*, Derived>();
  return *table;
}

// The entry last asked for is kept at hand: draws of one image come in pairs
// (stereo) and runs.
const Image* g_last_image = nullptr;
Derived* g_last = nullptr;

// The entry for the image's current texels.
Derived& derived_of(const Image& img) {
  if (g_last_image != &img) {
    g_last = &derived_table()[&img];
    g_last_image = &img;
  }
  Derived* d = g_last;
  if (d->version != img.version() || d->w != img.width || d->h != img.height || d->frames != img.frames) {
    *d = Derived();
    d->version = img.version();
    d->w = img.width;
    d->h = img.height;
    d->frames = img.frames;
    d->runs.resize(size_t(std::max(img.frames, 0)));
    d->runs_built.assign(size_t(std::max(img.frames, 0)), 0);
  }
  return *d;
}

}  // namespace

void forget_derived(const Image& img) {
  if (g_last_image == &img) g_last_image = nullptr;
  derived_table().erase(&img);
}

const FrameRuns& frame_runs(const Image& img, int frame) {
  Derived& c = derived_of(img);
  FrameRuns& fr = c.runs[size_t(frame)];
  if (c.runs_built[size_t(frame)]) return fr;
  c.runs_built[size_t(frame)] = 1;
  const uint32_t* px = img.frame_pixels(frame);
  fr.row_first.resize(size_t(img.height) + 1);
  fr.runs.clear();
  for (int y = 0; y < img.height; ++y) {
    fr.row_first[size_t(y)] = uint32_t(fr.runs.size());
    const size_t row_begin = fr.runs.size();
    const uint32_t* row = px + size_t(y) * img.width;
    int x = 0;
    while (x < img.width) {
      while (x < img.width && (row[x] >> 24) == 0) ++x;
      if (x == img.width) break;
      const int start = x;
      while (x < img.width && (row[x] >> 24) != 0) ++x;
      if (fr.runs.size() > row_begin && start - fr.runs.back().end <= MERGE_GAP)
        fr.runs.back().end = uint16_t(x);
      else
        fr.runs.push_back(Run{uint16_t(start), uint16_t(x)});
    }
  }
  fr.row_first[size_t(img.height)] = uint32_t(fr.runs.size());
  return fr;
}

const uint32_t* tinted_frame(const Image& img, int frame, const Tint& t) {
  if (t.leaves_texels()) return img.frame_pixels(frame);
  Derived& c = derived_of(img);
  ++c.clock;
  for (auto& e : c.tints)
    if (e.frame == frame && same_tint(e.key, t)) {
      e.used = c.clock;
      return e.px.data();
    }
  const size_t n = size_t(img.width) * img.height;
  if (n > SMALL_FRAME) {
    // A large frame is tinted only for a tint asked for before: one-off
    // colours (fades) are prepared by the draw itself.
    auto it = std::find_if(c.seen.begin(), c.seen.end(),
                           [&](const Derived::Seen& s) { return s.frame == frame && same_tint(s.key, t); });
    if (it == c.seen.end()) {
      if (c.seen.size() >= MAX_SEEN) c.seen.erase(c.seen.begin());
      c.seen.push_back({frame, t});
      return nullptr;
    }
    c.seen.erase(it);
  }
  Derived::Entry* slot;
  if (int(c.tints.size()) < MAX_TINTS) {
    slot = &c.tints.emplace_back();
  } else {
    slot = &*std::min_element(c.tints.begin(), c.tints.end(),
                              [](const Derived::Entry& a, const Derived::Entry& b) { return a.used < b.used; });
  }
  slot->frame = frame;
  slot->key = t;
  slot->used = c.clock;
  slot->px.resize(n);
  prepare(t, img.frame_pixels(frame), slot->px.data(), int(n));
  return slot->px.data();
}

}  // namespace gfx
