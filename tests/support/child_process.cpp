#include "support/child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace soil::e2e {

namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

} // namespace

const Target& Target::Get() {
  static const Target target = [] {
    Target t;
    t.program = Setting("SOIL_PROGRAM");
    if (t.program.empty()) t.program = SOIL_PROGRAM_PATH;
    t.launcher = Words(Setting("SOIL_LAUNCHER"));
    t.nobody_launcher = Words(Setting("SOIL_NOBODY_LAUNCHER"));
    t.console_event = Words(Setting("SOIL_CONSOLE_EVENT"));
    t.path_form = Words(Setting("SOIL_RUN_DIR_PATH"));
    t.windows = Setting("SOIL_TARGET") == "windows";
    return t;
  }();
  return target;
}

std::string Target::ShownPath(const std::string& path) const {
  if (path_form.empty()) return path;
  std::vector<std::string> command = path_form;
  command.push_back(path);
  std::string shown = RunCommand(command).out;
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r'))
    shown.pop_back();
  return shown;
}

std::string Target::ImageName() const {
  return std::filesystem::path(program).filename().string();
}

Child::Child(const ChildOptions& options) {
  std::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  // Closed on exec, so that no other child started meanwhile (a helper run
  // from another thread) keeps this one's pipes open.
  Check(pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0,
        "pipe");
  const Target& target = Target::Get();
  std::vector<std::string> words = options.command;
  if (words.empty()) {
    words = options.as_nobody && !target.nobody_launcher.empty() ? target.nobody_launcher
                                                                 : target.launcher;
    words.push_back(options.program.empty() ? target.program : options.program);
  }
  // Made before the fork: the child only calls what is safe after it.
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_ = fork();
  Check(pid_ >= 0, "fork");
  if (pid_ == 0) {
    // Only async-signal-safe calls from here to exec.
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {0, 1, 2})
      fcntl(fd, F_SETFD, 0); // kept on exec even where dup2 had nothing to do
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
      close(fd);
    if (options.close_stdin) close(0);
    if (options.close_stdout) close(1);
    if (options.close_stderr) close(2);
    if (options.stdout_broken) {
      int broken[2];
      if (pipe(broken) == 0) {
        dup2(broken[1], 1);
        close(broken[0]);
        close(broken[1]);
      }
    }
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    if (options.file_size_limit) {
      rlimit limit{static_cast<rlim_t>(*options.file_size_limit),
                   static_cast<rlim_t>(*options.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.as_nobody && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(125);
    // The program starts with the default signal dispositions.
    signal(SIGPIPE, SIG_DFL);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  in_ = in[1];
  fcntl(in_, F_SETFL, fcntl(in_, F_GETFL) | O_NONBLOCK);
  out_ = out[0];
  err_ = err[0];
}

Child::~Child() {
  if (pid_ > 0) {
    if (!ended_) kill(pid_, SIGKILL);
    Finish();
  }
}

bool Child::Type(const std::string& bytes) {
  // Keeps reading the program's output while typing, so that neither side
  // waits on a full pipe.
  std::size_t done = 0;
  while (done < bytes.size() && in_ >= 0) {
    pollfd fds[3] = {{in_, POLLOUT, 0}, {out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (poll(fds, 3, 1000) <= 0) continue;
    if (fds[1].revents != 0 || fds[2].revents != 0) Pump(0);
    if (fds[0].revents & (POLLERR | POLLHUP)) return false; // the program has stopped reading
    if ((fds[0].revents & POLLOUT) == 0) continue;
    std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 4096);
    ssize_t n = write(in_, bytes.data() + done, chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return in_ >= 0;
}

void Child::CloseInput() {
  if (in_ >= 0) close(in_);
  in_ = -1;
}

int Child::Pump(int timeout_ms) {
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  if (out_ < 0 && err_ < 0) return -1;
  int ready = poll(fds, 2, timeout_ms);
  if (ready <= 0) return 0;
  char block[65536];
  int* fd_of[2] = {&out_, &err_};
  std::string* text_of[2] = {&result_.out, &result_.err};
  for (int i = 0; i < 2; ++i) {
    if (fds[i].revents == 0 || *fd_of[i] < 0) continue;
    ssize_t n = read(*fd_of[i], block, sizeof block);
    if (n > 0) {
      text_of[i]->append(block, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      close(*fd_of[i]);
      *fd_of[i] = -1;
    }
  }
  return ready;
}

void Child::Reap(int flags) {
  if (ended_ || pid_ <= 0) return;
  rusage usage{};
  int status = 0;
  pid_t got;
  while ((got = wait4(pid_, &status, flags, &usage)) < 0 && errno == EINTR) {
  }
  if (got != pid_) return;
  ended_ = true;
  status_ = status;
  result_.peak_memory_kib = usage.ru_maxrss;
}

bool Child::WaitForEnd(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    Reap(WNOHANG);
    if (ended_) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (Pump(20) < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void Child::SendInterrupt(soil::Interrupt kind) {
  const Target& target = Target::Get();
  int event = kind == soil::Interrupt::kControlC       ? 0
              : kind == soil::Interrupt::kControlBreak ? 1
                                                       : 2;
  if (target.console_event.empty()) {
    static const int kSignals[] = {SIGINT, SIGQUIT, SIGHUP};
    Signal(kSignals[event]);
    return;
  }
  std::vector<std::string> command = target.console_event;
  command.push_back(std::to_string(event));
  command.push_back(target.ImageName());
  RunCommand(command);
}

bool Child::WaitForOutput(const std::string& text, int times, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::size_t found = 0;
    for (std::size_t at = result_.out.find(text); at != std::string::npos;
         at = result_.out.find(text, at + 1))
      ++found;
    if (found >= static_cast<std::size_t>(times)) return true;
    if (std::chrono::steady_clock::now() > deadline || Pump(50) < 0) return false;
  }
}

void Child::Signal(int signal_number) {
  if (pid_ > 0 && !ended_) kill(pid_, signal_number);
}

ChildResult Child::Finish() {
  CloseInput();
  while (Pump(100) >= 0) {
    Reap(WNOHANG);
    if (!ended_) continue;
    // The program has ended: what it wrote is taken up to the first pause,
    // as a process it left behind (a launcher's server) may hold the pipes
    // open for good.
    while (Pump(200) > 0) {
    }
    break;
  }
  for (int* fd : {&out_, &err_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  Reap(0);
  pid_ = -1;
  if (WIFEXITED(status_)) result_.exit_status = WEXITSTATUS(status_);
  if (WIFSIGNALED(status_)) result_.signal = WTERMSIG(status_);
  return result_;
}

ChildResult RunProgram(const std::string& input, const ChildOptions& options) {
  Child child(options);
  child.Type(input);
  return child.Finish();
}

ChildResult RunCommand(const std::vector<std::string>& command, const std::string& cwd) {
  ChildOptions options;
  options.command = command;
  options.cwd = cwd;
  Child child(options);
  return child.Finish();
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "soil-e2e-XXXXXX").string();
  Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  // The physical path, as the program finds it (pwd -P).
  path_ = std::filesystem::canonical(pattern).string();
  chmod(path_.c_str(), 0777); // a run as nobody may create files here
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

} // namespace soil::e2e
