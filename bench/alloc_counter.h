#pragma once

#include <cstdint>

namespace bench {

// Heap allocations made by this program so far (every thread).
std::uint64_t Allocations();

// Allocations between construction and Count().
class AllocationScope {
 public:
  AllocationScope() : start_(Allocations()) {}
  std::uint64_t Count() const { return Allocations() - start_; }

 private:
  std::uint64_t start_;
};

}  // namespace bench
