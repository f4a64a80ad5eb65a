// Reading the files that user_soil_file is given: a named file, or standard
// input for "-". The only place, with output_file.h, where the command
// touches the file system.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace soil::tool {

class InputFile {
public:
  virtual ~InputFile() = default;

  /// Reads up to buffer.size() bytes into buffer; 0 at the end. Throws
  /// ToolFailure, naming the file and the reason, when the read fails.
  virtual std::size_t Read(std::span<char> buffer) = 0;

  /// The name the file was given by ("-" for standard input).
  const std::string& name() const { return name_; }

protected:
  explicit InputFile(std::string name) : name_(std::move(name)) {}

private:
  std::string name_;
};

/// Opens `name` for reading, "-" standard input. The file stays open for
/// writing by others (a run of make_user_soil_file may hold it). Throws
/// ToolFailure with a message naming the file and the reason when it cannot
/// be opened or is a folder.
std::unique_ptr<InputFile> OpenInput(const std::string& name);

/// `name` ("-" for standard input) opened as a stream for the table
/// readers (csv_table.h): each call reads its next bytes, 0 at the end.
std::function<std::size_t(std::span<char>)> InputStream(const std::string& name);

} // namespace soil::tool
