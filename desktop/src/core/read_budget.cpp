/*
 * Keeps shared counts of bytes and open-file places under one mutex. Each hold records its own
 * share and returns it through the budget pointer when destroyed or assigned over, so the budget
 * must outlive its holds.
 */
#include "core/read_budget.hpp"

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace velbrook {

// The source is left with an empty share, so its destructor returns nothing twice.
ReadBudget::Hold::Hold(Hold&& other) noexcept
    : budget_(other.budget_),
      bytes_(std::exchange(other.bytes_, 0)),
      descriptor_(std::exchange(other.descriptor_, false)) {}

ReadBudget::Hold& ReadBudget::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    give_back();
    budget_ = other.budget_;
    bytes_ = std::exchange(other.bytes_, 0);
    descriptor_ = std::exchange(other.descriptor_, false);
  }
  return *this;
}

ReadBudget::Hold::~Hold() {
  give_back();
}

void ReadBudget::Hold::give_back() {
  // Shrinking cannot fail, so the result is ignored. The call locks the mutex itself, so it must
  // not be held here.
  resize(0);
  if (descriptor_) {
    std::lock_guard lock(budget_->mutex_);
    --budget_->descriptors_held_;
    descriptor_ = false;
  }
}

bool ReadBudget::Hold::take_descriptor() {
  if (descriptor_) return true;
  std::lock_guard lock(budget_->mutex_);
  if (budget_->descriptors_held_ >= budget_->descriptors_) return false;
  ++budget_->descriptors_held_;
  descriptor_ = true;
  return true;
}

bool ReadBudget::Hold::resize(std::uint64_t bytes) {
  std::lock_guard lock(budget_->mutex_);
  const std::uint64_t others = budget_->held_ - bytes_;
  // Limits apply to growth alone. With total 100, per-read limit 60 and another hold at 50,
  // growing from 30 to 60 fails as 50 + 60 exceeds 100.
  if (bytes > bytes_ && (bytes > budget_->per_read_ || others + bytes > budget_->total_)) {
    return false;
  }
  budget_->held_ = others + bytes;
  bytes_ = bytes;
  return true;
}

std::uint64_t ReadBudget::Hold::room() const {
  std::lock_guard lock(budget_->mutex_);
  const std::uint64_t others = budget_->held_ - bytes_;
  const std::uint64_t left = budget_->total_ > others ? budget_->total_ - others : 0;
  return std::min(budget_->per_read_, left);
}

std::uint64_t ReadBudget::held() const {
  std::lock_guard lock(mutex_);
  return held_;
}

unsigned ReadBudget::descriptors_held() const {
  std::lock_guard lock(mutex_);
  return descriptors_held_;
}

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

OwnedFd::~OwnedFd() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace velbrook
