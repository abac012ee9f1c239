#pragma once

#include <string>

namespace gecko {

// A loaded sound file. Clips are shared by the audio system's cache; a clip
// whose file was missing or corrupt stays in the cache as not valid, so the
// warning is given once.
struct AudioClip {
    std::string name;    // file name without folder and extension
    std::string path;    // as resolved on disk
    float length = 0.f;  // seconds
    bool stream = false;
    int handle = -1;     // backend's id; -1 when the file could not be used
    bool Valid() const { return handle >= 0; }
};

}  // namespace gecko
