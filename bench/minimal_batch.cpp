// minimal_batch TRANSCRIPT [--poll] < REPLIES
//
// The least that a batch run of make_user_soil_file has to do, as the
// reference its wall time and system calls are compared with: it reads the
// replies from standard input in the program's block size, only as far as
// the program has read them before each write, and makes exactly the
// program's writes, one per console message and one per file line, with the
// bytes taken from TRANSCRIPT (written by record_transcript), so it parses
// and formats nothing. With --poll it waits in poll() before every read, as
// the program's console does on a pipe.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "transcript.h"

namespace {

using soil::bench::StepHead;
using soil::bench::StepKind;

// The program's reply stream reads up to 64 KiB plus a few bytes of
// look-ahead at a time.
constexpr std::size_t kBlock = 64 * 1024 + 4;
char g_block[kBlock];

bool g_poll = false;
std::uint64_t g_read = 0; // reply bytes read so far
bool g_ended = false;

bool ReadBlock() {
  for (;;) {
    if (g_poll) {
      pollfd fd{0, POLLIN, 0};
      poll(&fd, 1, -1);
    }
    ssize_t n = read(0, g_block, kBlock);
    if (n > 0) {
      g_read += static_cast<std::uint64_t>(n);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    g_ended = true;
    return false;
  }
}

bool WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

int Fail(const char* what) {
  std::fprintf(stderr, "minimal_batch: %s: %s\n", what, std::strerror(errno));
  return 70;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--poll") != 0)) {
    std::fprintf(stderr, "usage: minimal_batch TRANSCRIPT [--poll] < REPLIES\n");
    return 64;
  }
  g_poll = argc == 3;
  int transcript_fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (transcript_fd < 0 || fstat(transcript_fd, &info) != 0) return Fail(argv[1]);
  auto size = static_cast<std::size_t>(info.st_size);
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, transcript_fd, 0);
  if (mapped == MAP_FAILED) return Fail(argv[1]);
  const char* at = static_cast<const char*>(mapped);
  const char* end = at + size;
  if (size < sizeof soil::bench::kTranscriptMagic ||
      std::memcmp(at, soil::bench::kTranscriptMagic, sizeof soil::bench::kTranscriptMagic) != 0) {
    std::fprintf(stderr, "minimal_batch: %s: not a transcript\n", argv[1]);
    return 65;
  }
  at += sizeof soil::bench::kTranscriptMagic;

  int file = -1;
  while (static_cast<std::size_t>(end - at) >= sizeof(StepHead)) {
    StepHead head;
    std::memcpy(&head, at, sizeof head);
    at += sizeof head;
    const char* bytes = at;
    if (head.kind != StepKind::kExit) at += head.length; // an exit's length is its status
    while (g_read < head.need && !g_ended && ReadBlock()) {
    }
    switch (head.kind) {
    case StepKind::kExit:
      return static_cast<int>(head.length);
    case StepKind::kWriteOut:
      if (!WriteAll(1, bytes, head.length)) return Fail("standard output");
      break;
    case StepKind::kWriteErr:
      WriteAll(2, bytes, head.length);
      break;
    case StepKind::kOpen: {
      std::string path(bytes, head.length);
      file = open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
      if (file < 0) return Fail(path.c_str());
      break;
    }
    case StepKind::kFileLine:
      if (!WriteAll(file, bytes, head.length)) return Fail("user soil file");
      break;
    case StepKind::kClose:
      close(file);
      file = -1;
      break;
    case StepKind::kReadToEnd:
      while (!g_ended && ReadBlock()) {
      }
      break;
    }
  }
  std::fprintf(stderr, "minimal_batch: %s: the transcript ends early\n", argv[1]);
  return 65;
}
