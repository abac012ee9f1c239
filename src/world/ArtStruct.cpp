/*
 * Reads a layout from JSON text; m_sourceFile is set separately because Reflect doesn't carry it.
 */
#include "world/ArtStruct.h"

#include "platform/resources/JsonRecord.h"

namespace gecko {

ArtStruct ParseArtStruct(const std::string& text, const std::string& file) {
    ArtStruct layout;
    ParseRecord(text, layout, file);
    layout.m_sourceFile = file;
    return layout;
}

}  // namespace gecko
