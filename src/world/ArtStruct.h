#pragma once

#include <string>
#include <vector>

#include "platform/math/Vector.h"

namespace gecko {

// One art object of a layout. The layout is drawn on a 2D plane whose x is the
// world x and whose y is the world z.
struct ArtInfo {
    std::string m_artName;          // sprite name; also the start of the object's name
    std::string m_layer;            // ENVIRONMENT_LAYER member name, e.g. "MIDDLEGROUND_LAYER_1"
    bool m_isAffectedByWind = false;
    Vector3 m_position;             // x -> world x, y -> world z (plus the placement offset)
    Vector3 m_scale;                // local scale of the object
    Vector3 m_rotation;             // y and z turn the sprite in its plane; x unused
    Color m_color{0, 0, 0, 0};      // tint; all zero keeps the sprite's own colour
    float m_layeringOffset = 0.f;   // extra depth below the layer, orders sprites within it

    template <class V>
    void Reflect(V& v) {
        v.Field("m_artName", m_artName);
        v.Field("m_layer", m_layer);
        v.Field("m_isAffectedByWind", m_isAffectedByWind);
        v.Field("m_position", m_position);
        v.Field("m_scale", m_scale);
        v.Field("m_rotation", m_rotation);
        v.Field("m_color", m_color);
        v.Field("m_layeringOffset", m_layeringOffset);
    }
};

// One node slot of an endless chunk.
struct EndlessModeNode {
    int m_index = 0;                // slot number within the chunk, 1 for the entry slot
    std::string m_nodeName;         // designer name of the slot
    Vector3 m_position;             // x -> world x, z -> world z offset within the chunk
    std::vector<int> m_nextNodes;   // slots this one leads to; empty for the end slot

    template <class V>
    void Reflect(V& v) {
        v.Field("m_index", m_index);
        v.Field("m_nodeName", m_nodeName);
        v.Field("m_position", m_position);
        v.Field("m_nextNodes", m_nextNodes);
    }
};

// A whole art layout (a story stage's dressing or an endless chunk).
struct ArtStruct {
    std::string m_artName;              // a story stage names its layout by this
    std::string m_infiniteBackground;   // Background name shown behind the layout
    std::vector<ArtInfo> m_artInfos;    // in placement order
    std::vector<EndlessModeNode> m_nodes;  // endless chunks only
    Vector3 m_startLimit;               // endless: y is the chunk's start along the run
    Vector3 m_endLimit;                 // endless: y is the chunk's length along the run
    std::string m_sourceFile;           // where it was read from (not part of the format), for errors

    template <class V>
    void Reflect(V& v) {
        v.Field("m_artName", m_artName);
        v.Field("m_infiniteBackground", m_infiniteBackground);
        v.Field("m_artInfos", m_artInfos);
        v.Field("m_nodes", m_nodes);
        v.Field("m_startLimit", m_startLimit);
        v.Field("m_endLimit", m_endLimit);
    }
};

// Parses one layout. Bad JSON or wrong types log an error naming `file`;
// the result then holds whatever could be read (empty for unreadable text).
// m_sourceFile is set to `file`.
ArtStruct ParseArtStruct(const std::string& text, const std::string& file);

}  // namespace gecko
