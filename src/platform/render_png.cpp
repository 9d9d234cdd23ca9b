/*
 * Builds a PNG by hand, without a compression library: signature, header chunk, one data chunk and
 * end chunk. The pixels lie uncompressed in a zlib stream, so the result is slightly larger than
 * the raw rows. The encoder does not check its arguments: the size must be positive and the buffer
 * hold width * height * 3 bytes, which the file writer verifies before calling it.
 */
#include "platform/render_png.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

namespace engine {
namespace {

std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}

// Returns the running value without the final inversion, which the caller applies.
std::uint32_t crc(const std::uint8_t* p, size_t n, std::uint32_t c = 0xffffffffu) {
    static const auto table = makeCrcTable();
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xff] ^ (c >> 8);
    return c;
}

void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.push_back(static_cast<std::uint8_t>(x >> 24));
    v.push_back(static_cast<std::uint8_t>(x >> 16));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
    v.push_back(static_cast<std::uint8_t>(x));
}

// The length counts the data alone, while the checksum covers type and data but not the length. An
// empty chunk still carries both.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc(out.data() + start, out.size() - start) ^ 0xffffffffu);
}

} // namespace

std::vector<std::uint8_t> encodePngRgb(int width, int height, const std::uint8_t* rgb) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> ihdr;
    put32(ihdr, static_cast<std::uint32_t>(width));
    put32(ihdr, static_cast<std::uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter, no interlace
    chunk(out, "IHDR", ihdr);

    // Raw scanlines, each led by filter type 0, in stored deflate blocks.
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<std::uint8_t> raw;
    raw.reserve((row + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb + y * row, rgb + (y + 1) * row);
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    // A stored block's length has 16 bits, hence the split: 200 x 200 pixels make 120200 raw
    // bytes, so blocks of 65535 and 54665, with only the second flagged last.
    for (size_t pos = 0; pos < raw.size() || raw.empty();) {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        // Low byte first, unlike the chunk fields, then the complement: 54665 (0xD589) gives 89 D5
        // 76 2A.
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
        if (raw.empty()) break;
    }
    // Adler-32 over the raw rows, filter bytes included but block headers not. Bytes 0, 255 give a
    // = 256, b = 257.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

bool writePngRgb(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgb) {
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * height * 3) return false;
    const auto png = encodePngRgb(width, height, rgb.data());
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        // The inner scope closes the stream, flushing it, before the rename.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (!f) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (!ec) return true;
    std::filesystem::remove(tmp, ec);
    return false;
}

} // namespace engine
