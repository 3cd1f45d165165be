// Frame pacing: 60 frames a second, either by waiting for a 60 Hz display's
// refresh or by the millisecond clock; on a faster display the clock paces and
// every present still waits for the refresh, so that no frame tears.
#include <cstdint>
#include <cstdlib>

#include "platform/host/host.h"
#include "shell/game.h"

int pacing_mode = PACING_VSYNC;
uint32_t refresh_period_us = 0;
uint64_t frames_presented = 0;
void (*frame_presented_hook)() = nullptr;

namespace {
constexpr int FRAME_MS = 1000 / 60;                 // 16
constexpr int REMAINDER_PER_FRAME = 1000 - FRAME_MS * 60;   // 40: sixty frames make exactly one second
constexpr uint32_t MEASURE_MS = 1000;
constexpr int VSYNC_HITS_NEEDED = 3;
// Three periods of a 59 to 61 Hz refresh, give or take the clock's millisecond.
constexpr uint32_t THREE_PERIODS_MIN = 49, THREE_PERIODS_MAX = 51;
// A present this short never waited (up to 500 Hz counts as a refresh).
constexpr uint32_t MIN_WAIT_MS = 2;
// A steady run this long measures the period to about 1 %.
constexpr uint32_t SETTLE_MS = 100;
constexpr uint64_t MIN_60HZ_MILLIHERTZ = 59000, MAX_60HZ_MILLIHERTZ = 61000;

uint32_t due_ms = 0;
int remainder_acc = 0;
uint32_t late_allowed_ms = 0;   // how late a frame may be and keep the schedule

bool reported_as_60hz(int hz) { return hz == 0 || (hz >= 59 && hz <= 61); }
}  // namespace

// Two ways to recognise the refresh. The quick one: three presents in a row
// of one 60 Hz period each (16 ms, give or take one) that together span three
// periods of 59 to 61 Hz; it ends the measurement at once, unless the system
// reports another rate (a 62 Hz display can pass it, the clock's millisecond
// being what it is). Otherwise a steady run of presents that wait about the
// same time, at least 100 ms of them, gives the period to within about 1 %:
// 59 to 61 Hz is paced by the refresh; slower, by the clock with presents not
// waiting (waiting for each refresh would hold the game under 60 frames a
// second); faster, by the clock with every present waiting for the refresh.
bool meter_present(RefreshMeter& m, uint32_t took) {
  if (took >= uint32_t(FRAME_MS - 1) && took <= uint32_t(FRAME_MS + 1)) {
    m.last_three[0] = m.last_three[1];
    m.last_three[1] = m.last_three[2];
    m.last_three[2] = took;
    m.hits60 += 1;
  } else {
    m.hits60 = 0;
  }
  if (m.hits60 >= VSYNC_HITS_NEEDED) {
    const uint32_t span = m.last_three[0] + m.last_three[1] + m.last_three[2];
    if (span >= THREE_PERIODS_MIN && span <= THREE_PERIODS_MAX && reported_as_60hz(m.reported_hz)) {
      m.mode = PACING_VSYNC;
      m.period_us = span * 1000 / 3;
      return true;
    }
  }

  if (took < MIN_WAIT_MS) {
    m.run = 0;
    m.run_ms = 0;
    return false;
  }
  if (m.run > 0) {
    // A present far from the run's mean period starts a new run (the first
    // present of all waits only for part of a period).
    const int64_t mean_us = int64_t(m.run_ms) * 1000 / m.run;
    if (std::llabs(int64_t(took) * 1000 - mean_us) > 1000 + mean_us / 8) {
      m.run = 0;
      m.run_ms = 0;
    }
  }
  m.run += 1;
  m.run_ms += took;
  if (m.run < VSYNC_HITS_NEEDED || m.run_ms < SETTLE_MS) return false;
  m.period_us = uint32_t(uint64_t(m.run_ms) * 1000 / uint64_t(m.run));
  const uint64_t millihertz = uint64_t(m.run) * 1000000 / m.run_ms;
  if (millihertz < MIN_60HZ_MILLIHERTZ)
    m.mode = PACING_TIMER;
  else if (millihertz <= MAX_60HZ_MILLIHERTZ)
    m.mode = PACING_VSYNC;
  else
    m.mode = PACING_TIMER_VSYNC;
  return true;
}

int choose_pacing() {
  // A display that can never wait has no refresh to measure; one whose
  // presents do not wait, or not steadily, is paced by the clock.
  pacing_mode = PACING_TIMER;
  refresh_period_us = 0;
  RefreshMeter meter;
  meter.reported_hz = host::refresh_rate_hz();
  const uint32_t start = host::millisecs();
  while (host::can_wait_for_refresh() && host::millisecs() - start < MEASURE_MS) {
    const uint32_t before = host::millisecs();
    host::present(true);
    if (meter_present(meter, host::millisecs() - before)) {
      pacing_mode = meter.mode;
      refresh_period_us = meter.period_us;
      break;
    }
  }
  due_ms = host::millisecs();
  remainder_acc = 0;
  // A present that waits for the refresh may show a frame up to one period
  // after its due time; that is the schedule working, not a late frame.
  late_allowed_ms = pacing_mode == PACING_TIMER_VSYNC ? (refresh_period_us + 999) / 1000 : 0;
  return 0;
}

int present_frame() {
  if (pacing_mode == PACING_VSYNC) {
    host::present(true);
  } else {
    due_ms += FRAME_MS;
    remainder_acc += REMAINDER_PER_FRAME;
    if (remainder_acc >= 60) {
      remainder_acc -= 60;
      due_ms += 1;
    }
    const uint32_t now = host::millisecs();
    const int32_t wait = int32_t(due_ms - now);
    if (wait > 0) {
      host::delay(wait);
    } else if (now - due_ms > late_allowed_ms) {
      due_ms = now;  // a late frame is not made up by shorter ones later
    }
    host::present(pacing_mode == PACING_TIMER_VSYNC);
  }
  frames_presented += 1;
  if (frame_presented_hook) frame_presented_hook();
  return 0;
}
