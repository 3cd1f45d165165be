// A windowed program on Windows has nowhere to print: the player gets a box.
#include "platform/sdl/fatal_message.h"

#include <windows.h>

namespace plat {

namespace {
// Built as a windowed (GUI) program, as the game is; the tests and tools are
// console programs and have stderr.
bool windowed_program() {
  auto base = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  return nt->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_GUI;
}

std::wstring wide(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}
}  // namespace

void show_fatal_message(const std::string& title, const std::string& line) {
  if (!windowed_program()) return;
  MessageBoxW(nullptr, wide(line).c_str(), wide(title.empty() ? "Gobblestamp" : title).c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace plat
