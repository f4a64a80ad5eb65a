// send_ctrl_event EVENT IMAGE: delivers a console control event (0 control-C,
// 1 control-BREAK, 2 window-CLOSE) to the running process whose executable
// is named IMAGE, the way the console does it: by running the system's
// control routine (kernelbase!CtrlRoutine) on a new thread of that process.
// This works without a console window, where GenerateConsoleCtrlEvent has
// nothing to send to, and is the only way to send window-CLOSE at all.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <tlhelp32.h> // after windows.h, which it needs

#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

DWORD FindProcess(const wchar_t* image) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szExeFile, image) == 0) found = entry.th32ProcessID;
  }
  CloseHandle(snapshot);
  return found;
}

// Where kernelbase.dll is loaded in the process `pid`.
BYTE* KernelBaseIn(DWORD pid) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
  if (snapshot == INVALID_HANDLE_VALUE) return nullptr;
  MODULEENTRY32W entry{};
  entry.dwSize = sizeof entry;
  BYTE* base = nullptr;
  for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szModule, L"kernelbase.dll") == 0) base = entry.modBaseAddr;
  }
  CloseHandle(snapshot);
  return base;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: send_ctrl_event EVENT IMAGE\n");
    return 2;
  }
  DWORD event = static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10));
  DWORD pid = FindProcess(argv[2]);
  if (pid == 0) {
    std::fprintf(stderr, "send_ctrl_event: no process %ls\n", argv[2]);
    return 1;
  }
  HMODULE own = GetModuleHandleW(L"kernelbase.dll");
  FARPROC routine = own != nullptr ? GetProcAddress(own, "CtrlRoutine") : nullptr;
  BYTE* their_base = KernelBaseIn(pid);
  if (routine == nullptr || their_base == nullptr) {
    std::fprintf(stderr, "send_ctrl_event: no CtrlRoutine to call\n");
    return 1;
  }
  BYTE* address = their_base + (reinterpret_cast<BYTE*>(routine) - reinterpret_cast<BYTE*>(own));
  HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION |
                                   PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ,
                               FALSE, pid);
  if (process == nullptr) {
    std::fprintf(stderr, "send_ctrl_event: cannot open process %lu\n", pid);
    return 1;
  }
  HANDLE thread =
      CreateRemoteThread(process, nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(address),
                         reinterpret_cast<void*>(static_cast<ULONG_PTR>(event)), 0, nullptr);
  if (thread == nullptr) {
    std::fprintf(stderr, "send_ctrl_event: cannot start the control routine (%lu)\n",
                 GetLastError());
    return 1;
  }
  CloseHandle(thread);
  CloseHandle(process);
  return 0;
}
