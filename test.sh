#!/usr/bin/env bash
# Builds everything and runs every test: unit tests and play scripts, then all of them
# again under the address and undefined-behaviour sanitizers, and the advertising tests
# under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"

# Every test again with the address and undefined-behaviour checks: a use after free or a
# leak fails the run. GCC's "undefined" leaves out out-of-range float to integer conversions,
# so they are asked for by name.
sanitizers=address,undefined,float-cast-overflow
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUSRACE_WINDOW=OFF \
  -DBUSRACE_BENCH=OFF "-DCMAKE_CXX_FLAGS=-fsanitize=${sanitizers} -fno-omit-frame-pointer" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=${sanitizers}"
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$(nproc)"

# The advertising layers hand work between threads: their tests run again under
# ThreadSanitizer.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUSRACE_WINDOW=OFF \
  -DBUSRACE_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
for target in adsdk_tests ads_tests; do
  if cmake --build build-tsan --target help | grep -q "^${target}:"; then
    cmake --build build-tsan --target "${target}"
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "build-tsan/tests/${target}"
  fi
done
