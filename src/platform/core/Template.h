#pragma once

#include <functional>
#include <string>

namespace gecko {

class GameObject;

// A named recipe that builds an object tree; instances are named after it + "(Clone)".
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace gecko
