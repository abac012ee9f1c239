#pragma once

#include <memory>
#include <string>

namespace gecko {

// An engine image handle: a sprite by name, resolved by the sprite library
// (Sprites/<name>.svg or .png under the resource root).
struct Sprite {
    std::string name;
};

inline std::shared_ptr<const Sprite> MakeSprite(std::string name) {
    return std::make_shared<const Sprite>(Sprite{std::move(name)});
}

}  // namespace gecko
