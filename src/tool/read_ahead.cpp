#include "tool/read_ahead.h"

#include <limits>
#include <system_error>

namespace soil::tool {

ReadAhead::ReadAhead(InputFile& file, std::size_t block, std::uint64_t thread_after)
    : file_(file),
      thread_after_(thread_after), buffers_{std::vector<char>(block), std::vector<char>(block)} {}

ReadAhead::~ReadAhead() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ReadAhead::Run() {
  for (int i = 0;; i ^= 1) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return !full_[static_cast<std::size_t>(i)] || stop_; });
      if (stop_) return;
    }
    // Only this thread touches a buffer that is not full.
    std::size_t n = 0;
    try {
      n = file_.Read(buffers_[static_cast<std::size_t>(i)]);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      failure_ = std::current_exception();
      failed_ = true;
      changed_.notify_all();
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      sizes_[static_cast<std::size_t>(i)] = n;
      full_[static_cast<std::size_t>(i)] = true;
    }
    changed_.notify_all();
    if (n == 0) return; // the end
  }
}

std::string_view ReadAhead::Next() {
  if (!thread_.joinable() && handed_bytes_ >= thread_after_) {
    // The block handed out last is the caller's no more: both are free.
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      // No thread to be had (its stack beyond a memory limit, or too many
      // threads): the reading goes on here, a block at a time.
      thread_after_ = std::numeric_limits<std::uint64_t>::max();
    }
  }
  if (!thread_.joinable()) {
    std::size_t n = file_.Read(buffers_[0]);
    handed_bytes_ += n;
    return {buffers_[0].data(), n};
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (handed_ >= 0) {
    full_[static_cast<std::size_t>(handed_)] = false;
    changed_.notify_all();
  }
  auto i = static_cast<std::size_t>(next_);
  changed_.wait(lock, [&] { return full_[i] || failed_; });
  if (!full_[i]) std::rethrow_exception(failure_);
  handed_ = next_;
  next_ ^= 1;
  return {buffers_[i].data(), sizes_[i]};
}

} // namespace soil::tool
