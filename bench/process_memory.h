// This process's resident memory as Linux's /proc/self/status reports it.
#pragma once

namespace bench {

struct ProcessMemory {
  long rss_kb = 0;  // VmRSS: resident now
  long hwm_kb = 0;  // VmHWM: the peak since the process (or its last exec) began
};

// Both 0 where /proc says nothing.
ProcessMemory process_memory();

}  // namespace bench
