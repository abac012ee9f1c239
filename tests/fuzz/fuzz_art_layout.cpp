// Art layouts (data/LevelArts) and endless chunks, through the game's own layout reader and chunk check.
#include "FuzzSupport.h"
#include "endless/EndlessChunkContent.h"
#include "world/ArtStruct.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gecko;
    const std::string text(fuzz::Text(data, size));
    ArtStruct layout = ParseArtStruct(text, "LevelArts/Fuzz.json");
    fuzz::ReadAndRoundTrip<ArtStruct>(text, "LevelArts/Fuzz.json");
    // The chunk check runs on every layout of an endless folder; only its verdict matters.
    ChunkLayoutProblems(layout);
    return 0;
}
