#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace velbrook {

// The bytes of file reads the shell may hold at once: reads in progress and
// results not sent to the page yet, together. Shared by worker threads.
class ReadBudget {
 public:
  // `total` for all holds together, `per_read` for any one of them.
  ReadBudget(std::uint64_t total, std::uint64_t per_read) : total_(total), per_read_(per_read) {}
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

   private:
    ReadBudget* budget_;
    std::uint64_t bytes_ = 0;
  };

  Hold hold() { return Hold(*this); }
  std::uint64_t held() const;

 private:
  mutable std::mutex mutex_;
  const std::uint64_t total_;
  const std::uint64_t per_read_;
  std::uint64_t held_ = 0;
};

// Bytes that keep their share of the budget until they are dropped.
struct HeldBytes {
  std::vector<unsigned char> bytes;
  ReadBudget::Hold hold;

  const unsigned char* data() const { return bytes.data(); }
  std::size_t size() const { return bytes.size(); }
};

}  // namespace velbrook
