#pragma once

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace velbrook {

// How many byte results may be open files handed to the web view's process at
// once: each holds a descriptor there until it has been read.
inline constexpr unsigned kOpenFileResults = 64;

// The bytes of file reads that may be held at once: reads in progress and
// results the page has not taken yet, together; and how many of those results
// may be open files handed to the web view's process. Shared by worker threads.
class ReadBudget {
 public:
  // `total` for all holds together, `per_read` for any one of them, and
  // `descriptors` open files at most.
  ReadBudget(std::uint64_t total, std::uint64_t per_read, unsigned descriptors = kOpenFileResults)
      : total_(total), per_read_(per_read), descriptors_(descriptors) {}
  ReadBudget(const ReadBudget&) = delete;
  ReadBudget& operator=(const ReadBudget&) = delete;

  // A share of the budget; what it holds goes back when it is dropped.
  class Hold {
   public:
    explicit Hold(ReadBudget& budget) : budget_(&budget) {}
    Hold(Hold&& other) noexcept;
    Hold& operator=(Hold&& other) noexcept;
    ~Hold();

    // Grows or shrinks the share to `bytes`; false, holding what it held,
    // when the budget has no room for that many.
    bool resize(std::uint64_t bytes);
    // The most this share could hold now.
    std::uint64_t room() const;
    std::uint64_t bytes() const { return bytes_; }
    // Takes one of the open-file places; false when all are taken.
    bool take_descriptor();
    bool holds_descriptor() const { return descriptor_; }

   private:
    void give_back();

    ReadBudget* budget_;
    std::uint64_t bytes_ = 0;
    bool descriptor_ = false;
  };

  Hold hold() { return Hold(*this); }
  std::uint64_t held() const;
  unsigned descriptors_held() const;

 private:
  mutable std::mutex mutex_;
  const std::uint64_t total_;
  const std::uint64_t per_read_;
  const unsigned descriptors_;
  std::uint64_t held_ = 0;
  unsigned descriptors_held_ = 0;
};

// A descriptor closed when its owner goes.
class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(OwnedFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept;
  ~OwnedFd();
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

// A file read for the page, keeping its share of the budget until the page
// has it: its bytes, or, for a larger file, the open file itself, which the
// web view's process reads straight into the page's buffer.
struct FileBytes {
  std::vector<unsigned char> bytes;  // empty when `file` is open
  OwnedFd file;
  std::uint64_t size = 0;  // of the file when it was checked
  ReadBudget::Hold hold;

  bool is_file() const { return file.get() >= 0; }
};

}  // namespace velbrook
