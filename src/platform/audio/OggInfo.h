#pragma once

#include <string>

namespace gecko {

// Length of an Ogg Vorbis file from its headers and last page, without
// decoding. False for a file that is missing or not Ogg Vorbis.
bool ReadOggVorbisLength(const std::string& path, float& seconds, std::string& error);

}  // namespace gecko
