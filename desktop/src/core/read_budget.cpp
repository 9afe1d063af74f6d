#include "core/read_budget.hpp"

#include <algorithm>
#include <utility>

namespace velbrook {

ReadBudget::Hold::Hold(Hold&& other) noexcept
    : budget_(other.budget_), bytes_(std::exchange(other.bytes_, 0)) {}

ReadBudget::Hold& ReadBudget::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    resize(0);
    budget_ = other.budget_;
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

ReadBudget::Hold::~Hold() {
  resize(0);
}

bool ReadBudget::Hold::resize(std::uint64_t bytes) {
  std::lock_guard lock(budget_->mutex_);
  const std::uint64_t others = budget_->held_ - bytes_;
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

}  // namespace velbrook
