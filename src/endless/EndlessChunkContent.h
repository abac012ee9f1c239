#pragma once

#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "world/ArtStruct.h"

namespace gecko {

class EndlessModeStageManager;

// The resource path of a chunk layout, for messages ("LevelArts/Endless/ForestFloor/Chunk_01.json").
std::string ChunkFile(const TextAsset& _asset);

// Fewest slots on a way from a chunk's entry slot 1 to its end slot (see ChunkLayoutProblems).
inline constexpr int MIN_CHUNK_PATH_SLOTS = 4;

// What keeps a chunk layout from being played: no node slots, no entry slot 1, a link to a
// slot that does not exist, not exactly one end slot, a way through shorter than
// MIN_CHUNK_PATH_SLOTS, or a fork that names the end slot second. Each entry is "<json pointer>: <why>".
std::vector<std::string> ChunkLayoutProblems(const ArtStruct& _layout);

// The chunk layouts the current endless stage can play. Layouts with problems are logged and
// left out; a stage whose folder yields none falls back to the nearest other stage's folder
// (closest stage type, lower first), then to a plain built-in chunk, each logged.
std::vector<TextAsset> UsableChunkLayouts(const EndlessModeStageManager* _config);

// The last resort chunk: a straight run of five slots with no art.
TextAsset BuiltInChunk();

}  // namespace gecko
