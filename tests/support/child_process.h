// Runs the built program as a child process through real pipes, so a test
// can type replies, watch the console, interrupt it and limit resources;
// directly, or through a launcher such as Wine for the Windows build.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "schema/io_types.h"

namespace soil::e2e {

/// The program under test and how it is run, from the environment:
///   SOIL_PROGRAM          the program (default: the one built beside the tests)
///   SOIL_LAUNCHER         words put before it, such as "wine"
///   SOIL_NOBODY_LAUNCHER  the same for runs as the user nobody (for Wine, one
///                         with a Wine prefix of nobody's own); without it
///                         and with a launcher, such runs are skipped
///   SOIL_CONSOLE_EVENT    words that send a console control event: they get
///                         the event (0 control-C, 1 control-BREAK, 2
///                         window-CLOSE) and the program's file name; without
///                         it interrupts are signals (SIGINT, SIGQUIT, SIGHUP)
///   SOIL_RUN_DIR_PATH     words that turn a path into the form the program
///                         shows it in (winepath -w); without it, as it is
///   SOIL_TARGET           "windows" for the Windows program, whose rules for
///                         names and paths are Windows' own
/// The words are separated by blanks.
struct Target {
  std::string program;
  std::vector<std::string> launcher;
  std::vector<std::string> nobody_launcher;
  std::vector<std::string> console_event;
  std::vector<std::string> path_form;
  bool windows = false;

  /// The one target of this test run.
  static const Target& Get();

  /// `path` (a Unix path) as the program names it in its reports.
  std::string ShownPath(const std::string& path) const;
  /// The program's file name without its folder, as the system lists it.
  std::string ImageName() const;
};

struct ChildOptions {
  std::string program;                  ///< the program to run; the target's if empty
  std::string cwd;                      ///< the working directory
  std::optional<off_t> file_size_limit; ///< RLIMIT_FSIZE in bytes
  bool as_nobody = false;               ///< drop root, so permission bits apply
  bool close_stdin = false;             ///< start with standard input closed
  bool close_stdout = false;            ///< start with standard output closed
  bool close_stderr = false;            ///< start with standard error closed
  bool stdout_broken = false;           ///< standard output a pipe nobody reads
  /// Run this command instead of the program (no launcher is put before it).
  std::vector<std::string> command;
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

  /// Sends bytes to the program's standard input; false once the program
  /// has stopped reading it.
  bool Type(const std::string& bytes);
  /// Closes the program's standard input.
  void CloseInput();
  /// Waits until standard output holds `text` (counting from the start) at
  /// least `times` times; false on timeout or when the program ended first.
  bool WaitForOutput(const std::string& text, int times = 1,
                     std::chrono::milliseconds timeout = std::chrono::seconds(60));
  /// Waits until the program has ended, its input still open; false on
  /// timeout. The result is then collected by Finish.
  bool WaitForEnd(std::chrono::milliseconds timeout = std::chrono::seconds(60));
  /// Interrupts the program: a signal, or the target's console event.
  void SendInterrupt(soil::Interrupt kind);
  void Signal(int signal_number);
  /// Waits for the program to end and collects everything it wrote.
  ChildResult Finish();

  const std::string& out() const { return result_.out; }

private:
  // Reads what is there: the number of streams read from, 0 when none was
  // ready in time, -1 when both have ended.
  int Pump(int timeout_ms);
  void Reap(int flags); // collects the exit status once it has ended

  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  ChildResult result_;
};

/// Runs the program to its end with `input` as its whole standard input.
ChildResult RunProgram(const std::string& input, const ChildOptions& options);

/// Runs `command` (no launcher) to its end in `cwd`, without input.
ChildResult RunCommand(const std::vector<std::string>& command, const std::string& cwd = "");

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
