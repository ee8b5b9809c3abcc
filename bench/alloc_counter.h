#pragma once

#include <cstdint>

namespace bench {

// Heap allocations made by this program so far (every thread).
std::uint64_t Allocations();
// Those made by the calling thread.
std::uint64_t ThisThreadAllocations();

// Allocations between construction and Count(): the calling thread's, and apart from them
// those of every other thread meanwhile (the advertising service's own thread).
class AllocationScope {
 public:
  AllocationScope() : all_(Allocations()), own_(ThisThreadAllocations()) {}
  std::uint64_t Count() const { return ThisThreadAllocations() - own_; }
  std::uint64_t OtherThreads() const { return Allocations() - all_ - Count(); }

 private:
  std::uint64_t all_;
  std::uint64_t own_;
};

}  // namespace bench
