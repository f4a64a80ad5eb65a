#include "platform/interrupts.h"
#include "platform/system_parts.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "platform/interrupts_posix.h"

namespace soil {

namespace {

volatile std::sig_atomic_t g_signal = 0;
int g_wake[2] = {-1, -1};

// Only records the signal and wakes a waiting read; the program acts on it
// at its next safe point.
extern "C" void OnConsoleSignal(int signal_number) {
  int saved = errno;
  if (g_signal == 0) g_signal = signal_number;
  if (g_wake[1] >= 0) {
    ssize_t ignored = write(g_wake[1], "!", 1);
    (void)ignored;
  }
  errno = saved;
}

void MakeWakePipe() {
  if (pipe(g_wake) != 0) {
    g_wake[0] = g_wake[1] = -1;
    return;
  }
  for (int fd : g_wake) {
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
}

} // namespace

InterruptHandling::InterruptHandling() {
  MakeWakePipe();
  struct sigaction action {};
  action.sa_handler = OnConsoleSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0; // no SA_RESTART: a blocked console read or write returns
  for (int signal_number : {SIGINT, SIGQUIT, SIGHUP})
    sigaction(signal_number, &action, nullptr);
  // A broken pipe and an exceeded file-size limit show as failed writes.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

std::optional<Interrupt> ArrivedInterrupt() {
  switch (g_signal) {
  case SIGINT:
    return Interrupt::kControlC;
  case SIGQUIT:
    return Interrupt::kControlBreak;
  case SIGHUP:
    return Interrupt::kWindowClose;
  default:
    return std::nullopt;
  }
}

int InterruptWakeDescriptor() {
  return g_wake[0];
}

} // namespace soil
