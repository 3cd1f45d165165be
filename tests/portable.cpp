// The system-specific halves of portable.h.
#include "portable.h"

#include <cstdlib>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace portable {

// A new empty folder in the system's temporary folder, its name starting with `stem`.
fs::path scratch_dir(const std::string& stem) {
#ifdef _WIN32
  // A counter shared across calls within the process. Together with the process id and tick count
  // it makes every candidate name differ from the previous one.
  static unsigned serial = 0;
  for (;;) {
    fs::path p = fs::temp_directory_path() /
                 (stem + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(serial++) + "_" +
                  std::to_string(GetTickCount()));
    // CreateDirockedW fails when the name exists. Only that failure retries with the next serial;
    // any other failure returns an empty path.
    if (CreateDirectoryW(p.c_str(), nullptr)) return p;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
#else
  // mkdtemp replaces the trailing six X's in place and creates the folder, so tmpl holds the final
  // name when it succeeds.
  std::string tmpl = (fs::temp_directory_path() / (stem + "XXXXXX")).string();
  return mkdtemp(tmpl.data()) ? fs::path(tmpl) : fs::path();
#endif
}

// Sets (or with null removes) an environment variable.
void set_env(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");   // an empty value removes it
#else
  if (value) setenv(name, value, 1);
  else unsetenv(name);
#endif
}

// A FIFO (named pipe in the file system): POSIX systems only; false elsewhere.
bool make_fifo(const fs::path& p) {
#ifdef _WIN32
  (void)p;
  return false;
#else
  // The 0644 mode is further reduced by the process umask.
  return mkfifo(p.c_str(), 0644) == 0;
#endif
}

// Runs `exe ARG` in `dir`, stdout discarded and stderr into dir/stderr.txt;
// a child still running after `deadline` is killed.
Child run_child(const fs::path& exe, const std::string& arg, const fs::path& dir,
                       std::chrono::seconds deadline) {
  Child r;
#ifdef _WIN32
  // Inheritable handles, passed with inheritance enabled to CreateProcessW, become the child's
  // standard streams.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE err = CreateFileW((dir / "stderr.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE out = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                           nullptr);
  // On a failed open the result keeps its defaults: code -1, not hung.
  if (err == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) return r;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = out;
  si.hStdError = err;
  // Both the program and its argument are quoted, so paths with spaces stay single arguments.
  std::wstring cmd = L"\"" + exe.wstring() + L"\" \"" + fs::path(arg).wstring() + L"\"";
  PROCESS_INFORMATION pi{};
  BOOL started = CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(), &si, &pi);
  // The child has its own inherited copies of these handles, so the parent closes its own copies
  // as soon as the start has been tried.
  CloseHandle(err);
  CloseHandle(out);
  if (!started) return r;
  DWORD ms = DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(deadline).count());
  if (WaitForSingleObject(pi.hProcess, ms) == WAIT_TIMEOUT) {
    TerminateProcess(pi.hProcess, 1);
    // Waits until the termination completes, so the memory figures read below belong to a finished
    // process.
    WaitForSingleObject(pi.hProcess, INFINITE);
    r.hung = true;
  }
  DWORD code = 0;
  // A child killed for its deadline keeps code -1.
  if (!r.hung && GetExitCodeProcess(pi.hProcess, &code)) r.code = int(code);
  PROCESS_MEMORY_COUNTERS mem{};
  if (K32GetProcessMemoryInfo(pi.hProcess, &mem, sizeof mem)) r.max_rss_kb = long(mem.PeakWorkingSetSize / 1024);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
#else
  const pid_t pid = fork();
  if (pid == 0) {
    // In the child, any setup failure exits with 99 and a failed exec with 98. The parent sees
    // these as ordinary exit codes.
    if (chdir(dir.c_str()) != 0) _exit(99);
    const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int out = open("/dev/null", O_WRONLY);
    if (err < 0 || out < 0) _exit(99);
    // stderr.txt was opened relative to dir after the chdir. Here stderr and stdout are redirected
    // before the exec.
    dup2(err, 2);
    dup2(out, 1);
#ifdef GOBBLE_CHILD_EMULATOR
    // When an emulator is configured, it runs the program, with exe and arg passed to it as
    // arguments.
    execlp(GOBBLE_CHILD_EMULATOR, GOBBLE_CHILD_EMULATOR, exe.c_str(), arg.c_str(), static_cast<char*>(nullptr));
#else
    execl(exe.c_str(), exe.c_str(), arg.c_str(), static_cast<char*>(nullptr));
#endif
    _exit(98);
  }
  const auto until = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  struct rusage usage {};
  for (;;) {
    // Polls without blocking every 5 ms until the child ends or the deadline passes. wait4 also
    // fills usage with the child's resource figures.
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      // Reaps the killed child, which also fills status and usage.
      wait4(pid, &status, 0, &usage);
      r.hung = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A child killed by a signal, or for its deadline, gets -1.
  r.code = !r.hung && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.max_rss_kb = usage.ru_maxrss;
#endif
  return r;
}

}  // namespace portable
