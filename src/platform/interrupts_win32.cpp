#include "platform/interrupts.h"
#include "platform/system_parts.h"

#include <atomic>
#include <cstdlib>

#include "platform/interrupts_win32.h"

namespace soil {

namespace {

constexpr int kNoInterrupt = -1;

// The first interrupt that arrived, as an Interrupt value.
std::atomic<int> g_arrived{kNoInterrupt};
HANDLE g_interrupt_event = nullptr; // set when an interrupt arrives
HANDLE g_done_event = nullptr;      // set when the program ends
HANDLE g_main_thread = nullptr;     // the thread that runs the dialogue

// Windows ends the process about 5 s after a window-CLOSE event; the program
// gets somewhat less, so that it is done before that.
constexpr DWORD kCloseGraceMs = 4000;

void MarkProgramDone() {
  if (g_done_event != nullptr) SetEvent(g_done_event);
}

// Runs on a thread of its own, started by the system for each event. It
// only records the event and wakes the main thread, which acts on it at its
// next safe point.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  Interrupt interrupt;
  switch (event) {
  case CTRL_C_EVENT:
    interrupt = Interrupt::kControlC;
    break;
  case CTRL_BREAK_EVENT:
    interrupt = Interrupt::kControlBreak;
    break;
  case CTRL_CLOSE_EVENT:
    interrupt = Interrupt::kWindowClose;
    break;
  default:
    return FALSE; // log-off and shut-down: the default handling
  }
  int none = kNoInterrupt;
  g_arrived.compare_exchange_strong(none, static_cast<int>(interrupt));
  SetEvent(g_interrupt_event); // a wait for a reply ends at once
  // A console write that waits for room returns too.
  if (g_main_thread != nullptr) CancelSynchronousIo(g_main_thread);

  if (event == CTRL_CLOSE_EVENT) {
    // The process ends as soon as this returns: first let the main thread
    // write its report and close the file.
    ULONGLONG start = GetTickCount64();
    if (WaitForSingleObject(g_done_event, kCloseGraceMs) == WAIT_OBJECT_0) {
      // The main thread is ending the process with the program's own exit
      // status; returning now would let the system end it first.
      ULONGLONG spent = GetTickCount64() - start;
      if (spent < kCloseGraceMs) Sleep(static_cast<DWORD>(kCloseGraceMs - spent));
    }
  }
  return TRUE;
}

} // namespace

InterruptHandling::InterruptHandling() {
  g_interrupt_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_done_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &g_main_thread,
                       0, FALSE, DUPLICATE_SAME_ACCESS))
    g_main_thread = nullptr;
  // The program is done once main returns: its report is written and the
  // file closed by then.
  std::atexit(MarkProgramDone);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

std::optional<Interrupt> ArrivedInterrupt() {
  int arrived = g_arrived.load();
  if (arrived == kNoInterrupt) return std::nullopt;
  return static_cast<Interrupt>(arrived);
}

HANDLE InterruptEvent() {
  return g_interrupt_event;
}

} // namespace soil
