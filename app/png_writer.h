#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace app {

// Checksums of the PNG container: CRC-32 of each chunk and Adler-32 of the zlib stream.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
std::uint32_t Adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler = 1);

// An image of 8-bit channels, rows top to bottom, `stride` bytes from one row to the next.
struct PngImage {
  int width = 0;
  int height = 0;
  int channels = 3;  // 3: RGB, 4: RGBA
  int stride = 0;    // 0: width * channels
  std::span<const std::uint8_t> pixels;
};

// The PNG file's bytes, stored without compression (window screenshots need no more).
// Empty when the image is not a valid one: no pixels, an unsupported channel count, or a
// buffer too short for its rows.
std::vector<std::uint8_t> EncodePng(const PngImage& image);

// Writes the encoded image; false (and nothing half-written left behind) when it cannot.
bool WritePng(const std::filesystem::path& file, const PngImage& image);

}  // namespace app
