/*
 * Reads /proc/self/status line by line and keeps the kilobyte figures after the VmRSS and VmHWM
 * labels; either stays 0 when absent.
 */
#include "process_memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

ProcessMemory process_memory() {
  ProcessMemory m;
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return m;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    // atol skips the padding and stops at " kB", so "VmRSS:   1234 kB" gives 1234.
    if (std::strncmp(line, "VmRSS:", 6) == 0) m.rss_kb = std::atol(line + 6);
    if (std::strncmp(line, "VmHWM:", 6) == 0) m.hwm_kb = std::atol(line + 6);
  }
  std::fclose(f);
  return m;
}

}  // namespace bench
