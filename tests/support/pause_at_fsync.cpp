// Preloaded into a program under test (LD_PRELOAD), so that a test can act
// at one known moment of it: with SOIL_PAUSE_MARK set, fsync first makes
// the file that variable names, then waits until a signal interrupts it
// (30 seconds at most), and only then syncs. A program that writes a file
// whole and syncs it before it gives it its name is so held with the file
// written and not yet named.
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

extern "C" int fsync(int fd) {
  using Sync = int (*)(int);
  static const auto real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fsync"));
  if (const char* mark = std::getenv("SOIL_PAUSE_MARK"); mark != nullptr) {
    int made = open(mark, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (made >= 0) close(made);
    const timespec step{0, 10'000'000};
    for (int i = 0; i < 3000; ++i)
      if (nanosleep(&step, nullptr) != 0 && errno == EINTR) break;
  }
  return real(fd);
}
