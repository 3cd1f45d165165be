// The Windows side: the game runs beside its data folder like a checkout and
// never finds an installed layout; the user's application-data folder takes
// the saves when that data folder cannot. Paths are UTF-8 here and go through
// the wide API, so user names outside the ANSI code page work.
#include "platform/files/data_root.h"
#include "platform/files/wide_windows.h"

#include <windows.h>
#include <shlobj.h>

namespace files {

namespace {

using win::narrow;
using win::wide;

std::string last_error() {
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, GetLastError(), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring w = n ? std::wstring(text, n) : L"error " + std::to_wstring(GetLastError());
  if (text) LocalFree(text);
  while (!w.empty() && (w.back() == L'\n' || w.back() == L'\r' || w.back() == L'.')) w.pop_back();
  return narrow(w);
}

bool is_folder(const std::wstring& p) {
  DWORD a = GetFileAttributesW(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string executable_path() { return ""; }

std::string real_folder(const std::string& path) {
  std::wstring w = wide(path);
  if (!is_folder(w)) return "";
  DWORD n = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
  if (n == 0) return "";
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(w.c_str(), n, full.data(), nullptr);
  full.resize(n);
  return narrow(full);
}

std::string user_app_data() {
  PWSTR path = nullptr;
  std::string out;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &path))) out = narrow(path);
  CoTaskMemFree(path);
  return out;
}

bool prepare_writable_folder(const std::string& path, std::string& why) {
  std::wstring w = wide(path);
  if (w.size() < 3 || w[1] != L':' || (w[2] != L'\\' && w[2] != L'/')) {
    why = "not an absolute path";
    return false;
  }
  // Each missing folder from the drive down (inheriting the parent's rights,
  // which under the user's profile are the user's own).
  for (size_t sep = w.find_first_of(L"\\/", 3);; sep = w.find_first_of(L"\\/", sep + 1)) {
    std::wstring part = w.substr(0, sep);
    if (!part.empty() && !CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      why = narrow(part) + ": " + last_error();
      return false;
    }
    if (sep == std::wstring::npos) break;
  }
  if (!is_folder(w)) {
    why = path + ": not a folder";
    return false;
  }
  // A folder's read-only mark says nothing on Windows, and rights are many:
  // try a real file, gone again on closing.
  std::wstring probe = w + L"\\.write-probe-" + std::to_wstring(GetCurrentProcessId());
  HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    why = path + ": " + last_error();
    return false;
  }
  CloseHandle(h);
  return true;
}

}  // namespace files
