/*
 * Turns a pixel buffer into the bytes of a PNG and puts them on disk by way of a temporary name.
 * EncodePng refuses unusable images, then appends the signature and the header, data and end
 * chunks to one vector; PutChunk frames each chunk and takes its checksum from Crc32. The pixel
 * rows travel in a zlib stream of stored blocks, with Adler32 carried along as they are copied. An
 * empty vector is the sign of a refused image, which WritePng turns into false.
 */
#include "app/png_writer.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <limits>
#include <system_error>

namespace app {
namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr auto kCrcTable = MakeCrcTable();

// The largest payload of one stored deflate block.
constexpr std::size_t kStoredBlock = 65535;

// High byte first, as PNG and the zlib trailer want it: 13 becomes 0, 0, 0, 13.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Appends one chunk: length, type, data, CRC over type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
              std::span<const std::uint8_t> data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  // An offset, since the inserts below may reallocate the vector; it lies past the length, which
  // the CRC must leave out.
  const std::size_t typeAt = out.size();
  // The array of five includes the literal's closing zero, which is not written.
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutU32(out, Crc32(std::span(out).subspan(typeAt)));
}

}  // namespace

// Inverting on entry and exit lets a call go on from an earlier result: Crc32(b, Crc32(a)) equals
// the CRC of a followed by b.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  crc = ~crc;
  for (std::uint8_t b : bytes) crc = kCrcTable[(crc ^ b) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

// The low half sums the bytes and the high half sums those sums. From the starting 1, the single
// byte 97 gives 98 in both halves, 0x00620062.
std::uint32_t Adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler) {
  constexpr std::uint32_t kMod = 65521;
  std::uint32_t a = adler & 0xFFFFu;
  std::uint32_t b = adler >> 16;
  // 5552 bytes is the longest run whose sums cannot overflow 32 bits before the modulo.
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t end = std::min(bytes.size(), i + 5552);
    for (; i < end; ++i) {
      a += bytes[i];
      b += a;
    }
    a %= kMod;
    b %= kMod;
  }
  return (b << 16) | a;
}

std::vector<std::uint8_t> EncodePng(const PngImage& image) {
  if (image.width <= 0 || image.height <= 0) return {};
  if (image.channels != 3 && image.channels != 4) return {};
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * image.channels;
  const std::size_t stride = image.stride == 0 ? rowBytes : static_cast<std::size_t>(image.stride);
  if (stride < rowBytes) return {};
  const std::size_t height = static_cast<std::size_t>(image.height);
  // The last row needs no padding after it: 3 rows of 6 bytes at stride 8 need 22 bytes, not 24.
  if (image.pixels.size() < stride * (height - 1) + rowBytes) return {};
  // Each row carries a filter byte; the whole must fit the 32-bit chunk length.
  const std::size_t raw = (rowBytes + 1) * height;
  // An upper bound: when raw is an exact multiple of the block size, one block fewer is opened.
  const std::size_t blocks = raw / kStoredBlock + 1;
  const std::size_t idat = 2 + raw + blocks * 5 + 4;
  if (idat > std::numeric_limits<std::int32_t>::max()) return {};

  std::vector<std::uint8_t> out;
  // Signature 8, IHDR 12 + 13, then 12 bytes of framing each for IDAT and IEND.
  out.reserve(8 + 25 + 12 + idat + 12);
  static constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                             '\r', '\n', 0x1A, '\n'};
  out.insert(out.end(), kSignature.begin(), kSignature.end());

  std::vector<std::uint8_t> header;
  PutU32(header, static_cast<std::uint32_t>(image.width));
  PutU32(header, static_cast<std::uint32_t>(image.height));
  header.push_back(8);                            // bits per channel
  header.push_back(image.channels == 4 ? 6 : 2);  // colour type: RGBA or RGB
  header.insert(header.end(), {0, 0, 0});         // deflate, adaptive filters, no interlace
  PutChunk(out, "IHDR", header);

  // The zlib stream: header, stored blocks of the filtered rows, Adler-32 of those rows.
  std::vector<std::uint8_t> z;
  z.reserve(idat);
  z.push_back(0x78);
  z.push_back(0x01);
  std::uint32_t adler = 1;
  std::size_t inBlock = 0;  // bytes written to the open block
  std::size_t left = raw;   // bytes still to come
  // Writes the five-byte block header, with the length and its complement low byte first, unlike
  // PutU32. It relies on left being up to date: for 70000 raw bytes the first block takes 65535
  // and is not final, the second takes 4465 and is.
  auto openBlock = [&] {
    const std::size_t len = std::min(left, kStoredBlock);
    z.push_back(left == len ? 1 : 0);  // BFINAL on the last block; BTYPE 00 (stored)
    z.push_back(static_cast<std::uint8_t>(len));
    z.push_back(static_cast<std::uint8_t>(len >> 8));
    z.push_back(static_cast<std::uint8_t>(~len));
    z.push_back(static_cast<std::uint8_t>(~len >> 8));
    inBlock = 0;
    return len;
  };
  std::size_t blockLen = openBlock();
  auto put = [&](std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
      // A new block is opened only when there are bytes for it, so data ending exactly on a block
      // boundary leaves no block after the final one. A row may be split across two blocks.
      if (inBlock == blockLen) blockLen = openBlock();
      const std::size_t n = std::min(bytes.size(), blockLen - inBlock);
      z.insert(z.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      adler = Adler32(bytes.first(n), adler);
      inBlock += n;
      left -= n;
      bytes = bytes.subspan(n);
    }
  };
  static constexpr std::uint8_t kNoFilter = 0;
  for (std::size_t y = 0; y < height; ++y) {
    put(std::span(&kNoFilter, 1));
    // Steps by stride but copies rowBytes, so row padding never reaches the file.
    put(image.pixels.subspan(y * stride, rowBytes));
  }
  PutU32(z, adler);
  PutChunk(out, "IDAT", z);
  PutChunk(out, "IEND", {});
  return out;
}

bool WritePng(const std::filesystem::path& file, const PngImage& image) {
  const std::vector<std::uint8_t> bytes = EncodePng(image);
  if (bytes.empty()) return false;
  std::filesystem::path partial = file;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closed by hand so that a failed flush shows in the stream's state before the rename.
    out.close();
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(partial, ec);
      return false;
    }
  }
  std::error_code ec;
  // The target name is touched only here, once the data is complete; an earlier file stays as it
  // was if writing fails.
  std::filesystem::rename(partial, file, ec);
  if (!ec) return true;
  std::filesystem::remove(partial, ec);
  return false;
}

}  // namespace app
