/*
 * Works out how long an Ogg Vorbis file plays from two places in it: the sample rate in the first
 * page and the sample position in the last usable page. The whole file is read into memory and
 * nothing is decoded. On failure the error text says which check stopped it.
 */
#include "platform/audio/OggInfo.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace gecko {

namespace {
// Goes from the highest byte down, so the result does not depend on the host's byte order: 44 AC
// 00 00 in hex gives 44100.
uint64_t LittleEndian(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
}  // namespace

bool ReadOggVorbisLength(const std::string& path, float& seconds, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "file not found";
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // First page: "OggS", 27-byte header, segment table, then the identification packet.
    if (data.size() < 58 || std::memcmp(data.data(), "OggS", 4) != 0) {
        error = "not an Ogg file";
        return false;
    }
    // Byte 26 holds the number of one-byte segment table entries. With one entry the packet starts
    // at 28 and its rate field at 40. The next check makes sure all four rate bytes are inside the
    // data.
    size_t body = 27 + data[26];
    if (body + 16 > data.size() || data[body] != 1 || std::memcmp(&data[body + 1], "vorbis", 6) != 0) {
        error = "not Ogg Vorbis";
        return false;
    }
    uint64_t rate = LittleEndian(&data[body + 12], 4);
    if (rate == 0 || rate > 384000) {
        error = "bad sample rate";
        return false;
    }
    // The last page's granule position is the number of samples.
    for (size_t i = data.size() - 27; i > 0; --i) {
        // The search runs backwards from the last offset where a 27-byte page header still fits,
        // so the granule read stays in bounds. It stops before offset 0, so the first page never
        // supplies the length.
        if (std::memcmp(&data[i], "OggS", 4) != 0) continue;
        uint64_t granule = LittleEndian(&data[i + 6], 8);
        // All bits set means that no packet ends on this page, so an earlier page has to give the
        // position.
        if (granule == ~uint64_t{0}) continue;
        // A granule of 88200 at a rate of 44100 gives 2 seconds.
        seconds = static_cast<float>(static_cast<double>(granule) / static_cast<double>(rate));
        if (seconds > 0.f) return true;
        error = "no audio";
        return false;
    }
    error = "truncated";
    return false;
}

}  // namespace gecko
