/*
 * Checks the PNG encoder by taking its output apart with a small separate reader. ReadChunks cuts
 * the file into chunks and checks their CRCs, Inflate unpacks the IDAT data and checks its framing
 * and Adler-32, and the resulting rows are compared with the source pixels. The reader understands
 * stored deflate blocks only, so an encoder that began to compress would fail here even with valid
 * files.
 */
#include "app/png_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Written from the definitions, bit by bit, so they share nothing with the encoder's.
std::uint32_t SlowCrc(const std::uint8_t* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}
std::uint32_t SlowAdler(const Bytes& d) {
  // Starting a at 1 makes the sum of no bytes 1 rather than 0. The single byte 1 gives a = 2 and b
  // = 2, hence 0x00020002.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t x : d) {
    a = (a + x) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// Big-endian, as PNG and the Adler-32 trailer store their numbers; at() throws rather than read
// past the end.
std::uint32_t U32(const Bytes& d, std::size_t at) {
  return (std::uint32_t{d.at(at)} << 24) | (std::uint32_t{d.at(at + 1)} << 16) |
         (std::uint32_t{d.at(at + 2)} << 8) | d.at(at + 3);
}

struct Chunk {
  std::string type;
  Bytes data;
};

// Splits a PNG into chunks, failing the test on a bad signature or a wrong CRC.
std::vector<Chunk> ReadChunks(const Bytes& png) {
  static const Bytes kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<Chunk> chunks;
  EXPECT_GE(png.size(), 8u);
  if (png.size() < 8 || !std::equal(kSignature.begin(), kSignature.end(), png.begin())) {
    ADD_FAILURE() << "no PNG signature";
    return chunks;
  }
  std::size_t at = 8;
  // Twelve bytes are the least a chunk takes: length, type and CRC, four each. Leaving the loop
  // early keeps at short of the size, which the check after the loop reports.
  while (at + 12 <= png.size()) {
    const std::uint32_t len = U32(png, at);
    if (at + 12 + len > png.size()) break;
    Chunk c{std::string(png.begin() + at + 4, png.begin() + at + 8),
            Bytes(png.begin() + at + 8, png.begin() + at + 8 + len)};
    // The CRC covers the type and the data but not the length field, hence the start at at + 4 and
    // the size len + 4.
    EXPECT_EQ(U32(png, at + 8 + len), SlowCrc(&png[at + 4], len + 4)) << "CRC of " << c.type;
    chunks.push_back(std::move(c));
    at += 12 + len;
  }
  EXPECT_EQ(at, png.size()) << "bytes after the last whole chunk";
  return chunks;
}

// Unpacks a zlib stream made of stored deflate blocks, checking every field on the way.
Bytes Inflate(const Bytes& z) {
  Bytes out;
  // Two header bytes and four of Adler-32 are the minimum.
  if (z.size() < 6) {
    ADD_FAILURE() << "zlib stream too short";
    return out;
  }
  EXPECT_EQ(z[0] & 0x0F, 8) << "compression method deflate";
  // The two header bytes, read as one big-endian number, must divide by 31: 0x78 0x01 is 30721, or
  // 31 * 991.
  EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0) << "header check bits";
  EXPECT_EQ(z[1] & 0x20, 0) << "no preset dictionary";
  std::size_t at = 2;
  bool last = false;
  while (!last && at + 5 <= z.size()) {
    // Bit 0 marks the final block and the next two bits hold the type, 0 for stored. Stored data
    // ends on a byte boundary, so the next block header can be read as a whole byte.
    last = (z[at] & 1) != 0;
    EXPECT_EQ((z[at] >> 1) & 3, 0) << "stored block";
    // Unlike the other numbers here, block lengths are little-endian. They have 16 bits, so a
    // block holds at most 65,535 bytes, and the complement that follows guards the length.
    const unsigned len = z[at + 1] | (z[at + 2] << 8);
    const unsigned nlen = z[at + 3] | (z[at + 4] << 8);
    EXPECT_EQ(len, (~nlen) & 0xFFFFu);
    at += 5;
    if (at + len > z.size()) break;
    out.insert(out.end(), z.begin() + at, z.begin() + at + len);
    at += len;
  }
  EXPECT_TRUE(last) << "no final block";
  EXPECT_EQ(at + 4, z.size()) << "Adler-32 must close the stream";
  if (at + 4 <= z.size()) {
    EXPECT_EQ(U32(z, at), SlowAdler(out));
  }
  return out;
}

Bytes Pattern(std::size_t n) {
  Bytes p(n);
  // i * 7 alone would repeat every 256 bytes; the i / 251 term shifts it, so byte 0 is 0 but byte
  // 256 is 1, and misplaced rows are noticed.
  for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
  return p;
}

TEST(PngChecksums, MatchKnownValuesAndChainAcrossPieces) {
  const std::string_view check = "123456789";
  const Bytes digits(check.begin(), check.end());
  EXPECT_EQ(app::Crc32(digits), 0xCBF43926u);
  const std::string_view wiki = "Wikipedia";
  EXPECT_EQ(app::Adler32(Bytes(wiki.begin(), wiki.end())), 0x11E60398u);

  // Long enough for the Adler sums to need their periodic reduction.
  const Bytes big = Pattern(200000);
  EXPECT_EQ(app::Crc32(big), SlowCrc(big.data(), big.size()));
  EXPECT_EQ(app::Adler32(big), SlowAdler(big));
  const std::span<const std::uint8_t> all(big);
  // The second argument is the checksum of the bytes before, so two pieces must give the same
  // result as one pass.
  EXPECT_EQ(app::Adler32(all.subspan(70001), app::Adler32(all.first(70001))), SlowAdler(big));
  EXPECT_EQ(app::Crc32(all.subspan(3), app::Crc32(all.first(3))), app::Crc32(big));
}

// The stride is in bytes, and 0 means that rows follow each other without padding.
struct ImageCase {
  int width, height, channels, stride;
};

TEST(PngEncode, RoundTripsThroughAnIndependentReader) {
  const ImageCase cases[] = {
      {1, 1, 3, 0},      {3, 2, 4, 16},  // rows padded past their pixels
      {200, 120, 3, 0},                  // more than one stored block
      {128, 128, 4, 0},                  // 65,664 bytes of rows: ends just past one block
      {1280, 720, 3, 0},
  };
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << "x" << c.channels);
    const std::size_t row = static_cast<std::size_t>(c.width) * c.channels;
    const std::size_t stride = c.stride == 0 ? row : static_cast<std::size_t>(c.stride);
    // The last row needs no padding: 3x2 pixels of 4 channels with stride 16 take 16 + 12 = 28
    // bytes.
    const Bytes pixels = Pattern(stride * (c.height - 1) + row);
    const Bytes png = app::EncodePng({c.width, c.height, c.channels, c.stride, pixels});

    const std::vector<Chunk> chunks = ReadChunks(png);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    EXPECT_TRUE(chunks[2].data.empty());
    const Bytes& ihdr = chunks[0].data;
    ASSERT_EQ(ihdr.size(), 13u);
    EXPECT_EQ(U32(ihdr, 0), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(U32(ihdr, 4), static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(ihdr[8], 8);
    // Colour type 6 is RGB with alpha and 2 is plain RGB. The byte before is the bit depth; the
    // three after it are compression, filter method and interlacing.
    EXPECT_EQ(ihdr[9], c.channels == 4 ? 6 : 2);
    EXPECT_EQ(ihdr[10], 0);
    EXPECT_EQ(ihdr[11], 0);
    EXPECT_EQ(ihdr[12], 0);

    const Bytes raw = Inflate(chunks[1].data);
    // Each row is preceded by its filter byte, and the padding is gone: the 3x2 case gives 2 * 13
    // = 26 bytes.
    ASSERT_EQ(raw.size(), (row + 1) * c.height);
    for (int y = 0; y < c.height; ++y) {
      const std::size_t at = y * (row + 1);
      ASSERT_EQ(raw[at], 0) << "filter of row " << y;
      ASSERT_TRUE(
          std::equal(raw.begin() + at + 1, raw.begin() + at + 1 + row, pixels.begin() + y * stride))
          << "pixels of row " << y;
    }
  }
}

TEST(PngEncode, RefusesImagesItCannotDescribe) {
  // 64 bytes: enough for every case but the last, which needs 96, so the others are refused for
  // their shape alone.
  const Bytes pixels = Pattern(4 * 4 * 4);
  const ImageCase bad[] = {
      {0, 4, 3, 0},   // no columns
      {4, 0, 3, 0},   // no rows
      {-2, 4, 3, 0},  //
      {4, 4, 2, 0},   // grey and alpha: not offered
      {4, 4, 3, 8},   // stride shorter than a row
      {4, 6, 4, 0},   // buffer holds four rows, six asked for
  };
  for (const ImageCase& c : bad) {
    SCOPED_TRACE(::testing::Message()
                 << c.width << "x" << c.height << "x" << c.channels << " s" << c.stride);
    EXPECT_TRUE(app::EncodePng({c.width, c.height, c.channels, c.stride, pixels}).empty());
  }
}

TEST(PngWrite, WritesTheEncodedBytesOrNothing) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("busrace_png_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const Bytes pixels = Pattern(5 * 3 * 3);
  const app::PngImage image{5, 3, 3, 0, pixels};

  const auto file = dir / "shot.png";
  ASSERT_TRUE(app::WritePng(file, image));
  std::ifstream in(file, std::ios::binary);
  const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, app::EncodePng(image));

  // A missing directory is not created; the write just fails.
  EXPECT_FALSE(app::WritePng(dir / "missing" / "shot.png", image));
  EXPECT_FALSE(app::WritePng(dir / "bad.png", {0, 3, 3, 0, pixels}));
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.png.partial"));
  std::filesystem::remove_all(dir);
}

}  // namespace
