#include "tool/held_back_output.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "tool/output_file.h"
#include "tool/temporary_file.h"
#include "tool/tool_failure.h"

namespace soil::tool {

namespace {

constexpr std::size_t kHeldInMemory = std::size_t{4} << 20;

} // namespace

void HeldBackOutput::Failed(int error) const {
  throw ToolFailure("cannot write the temporary file for the output in '" + folder_ +
                    "': " + std::strerror(error));
}

HeldBackOutput::~HeldBackOutput() {
  if (file_ != nullptr) std::fclose(file_);
}

void HeldBackOutput::Hold(std::string_view bytes) {
  if (file_ == nullptr && memory_.size() + bytes.size() <= kHeldInMemory) {
    memory_ += bytes;
    return;
  }
  if (file_ == nullptr) {
    TemporaryFile temporary = OpenTemporaryFile();
    file_ = temporary.file;
    folder_ = std::move(temporary.folder);
  }
  if (!memory_.empty()) {
    if (std::fwrite(memory_.data(), 1, memory_.size(), file_) != memory_.size())
      Failed(errno != 0 ? errno : EIO);
    memory_.clear();
    memory_.shrink_to_fit();
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    Failed(errno != 0 ? errno : EIO);
}

void HeldBackOutput::Write(std::string_view bytes) const {
  if (to_ == HeldStream::kOut)
    WriteOut(bytes);
  else
    WriteErr(bytes);
}

void HeldBackOutput::Release() {
  ReadBack([this](std::string_view block) {
    Write(block);
    return true;
  });
}

void HeldBackOutput::ReadBack(const std::function<bool(std::string_view)>& sink) {
  if (file_ == nullptr) {
    sink(memory_);
    return;
  }
  if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0)
    Failed(errno != 0 ? errno : EIO);
  std::vector<char> block(std::size_t{64} << 10);
  bool going = true;
  while (going) {
    std::size_t n = std::fread(block.data(), 1, block.size(), file_);
    if (n == 0) break;
    going = sink(std::string_view(block.data(), n));
  }
  if (std::ferror(file_) != 0) Failed(errno != 0 ? errno : EIO);
  // Where what is held next goes.
  if (std::fseek(file_, 0, SEEK_END) != 0) Failed(errno != 0 ? errno : EIO);
}

} // namespace soil::tool
