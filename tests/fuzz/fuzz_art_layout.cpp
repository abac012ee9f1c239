// Art layouts (data/LevelArts), through the game's own layout reader.
#include "FuzzSupport.h"
#include "world/ArtStruct.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    const std::string text(fuzz::Text(data, size));
    ArtStruct layout = ParseArtStruct(text, "LevelArts/Fuzz.json");
    fuzz::ReadAndRoundTrip<ArtStruct>(text, "LevelArts/Fuzz.json");
    (void)layout;
    return 0;
}
