#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace gecko::uitest {

// An engine with the UI laid out on the reference screen (each engine starts there).
struct UITest : ::testing::Test {
    Engine engine;

    GameObject& Canvas(const std::string& name = "Canvas", int order = 0) {
        return UISystem::CreateCanvas(engine, name, order);
    }
    // A fixed-size element: anchor and pivot at the bottom-left of its parent unless given.
    GameObject& Box(GameObject& parent, const std::string& name, Vector2 pos, Vector2 size,
                    Vector2 anchor = {0, 0}, Vector2 pivot = {0, 0}) {
        GameObject& o = UISystem::CreateElement(engine, name, &parent.transform());
        o.GetComponent<RectTransform>()->Place(anchor, pivot, pos, size);
        return o;
    }
    // A box with a plain coloured image.
    Image& Panel(GameObject& parent, const std::string& name, Vector2 pos, Vector2 size, Color c = Color::White()) {
        Image& img = Box(parent, name, pos, size).AddComponent<Image>();
        img.color = c;
        return img;
    }
};

}  // namespace gecko::uitest
