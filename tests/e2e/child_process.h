// Runs the built program as a child process through real pipes, so a test
// can type replies, watch the console, send signals and limit resources.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>

namespace soil::e2e {

/// The path of the built program under test.
std::string ProgramPath();

struct ChildOptions {
  std::string program;                  ///< the program to run; ProgramPath() if empty
  std::string cwd;                      ///< the working directory
  std::optional<off_t> file_size_limit; ///< RLIMIT_FSIZE in bytes
  bool as_nobody = false;               ///< drop root, so permission bits apply
  bool close_stdin = false;             ///< start with standard input closed
  bool close_stdout = false;            ///< start with standard output closed
  bool close_stderr = false;            ///< start with standard error closed
  bool stdout_broken = false;           ///< standard output a pipe nobody reads
};

struct ChildResult {
  std::string out;
  std::string err;
  int exit_status = -1; ///< -1 when ended by a signal
  int signal = 0;
  long peak_memory_kib = 0; ///< the program's peak resident size
};

class Child {
public:
  explicit Child(const ChildOptions& options);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  /// Sends bytes to the program's standard input.
  void Type(const std::string& bytes);
  /// Closes the program's standard input.
  void CloseInput();
  /// Waits until standard output holds `text` (counting from the start) at
  /// least `times` times; false on timeout or when the program ended first.
  bool WaitForOutput(const std::string& text, int times = 1,
                     std::chrono::milliseconds timeout = std::chrono::seconds(20));
  void Signal(int signal_number);
  /// Waits for the program to end and collects everything it wrote.
  ChildResult Finish();

  const std::string& out() const { return result_.out; }

private:
  bool Pump(int timeout_ms); // reads what is there; false when both streams ended

  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  ChildResult result_;
};

/// Runs the program to its end with `input` as its whole standard input.
ChildResult RunProgram(const std::string& input, const ChildOptions& options);

/// A new empty folder, removed with everything in it at the end of its life.
class TempDir {
public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

} // namespace soil::e2e
