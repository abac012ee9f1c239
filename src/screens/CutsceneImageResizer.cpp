/*
 * Scales a slide picture from the proportions of its sprite and of the screen, then starts a slow
 * zoom. Start runs the whole chain: it reads the screen size, takes the sprite's size from the
 * head of its SVG file, turns both into one scale and applies it. The tween then starts from that
 * stored scale, so the scale has to be set before TweenScale runs.
 */
#include "screens/CutsceneImageResizer.h"

#include <cmath>
#include <fstream>
#include <regex>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/resources/Resources.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/UISystem.h"

namespace gecko {

namespace {
// nearbyint rounds halves to even under the default rounding mode.
double Round2(double v) { return std::nearbyint(v * 100.0) / 100.0; }
}  // namespace

float CutsceneImageResizer::FitScale(float spriteWidth, float spriteHeight, float screenWidth, float screenHeight) {
    // An unknown sprite size arrives here as zero, so a missing Image or unreadable file ends in
    // the neutral scale 1 instead of a division by zero.
    if (spriteWidth <= 0.f || spriteHeight <= 0.f || screenWidth <= 0.f || screenHeight <= 0.f) return 1.f;
    const double s = Round2(static_cast<double>(spriteWidth) / spriteHeight);
    const double r = Round2(static_cast<double>(screenWidth) / screenHeight);
    const double a = r / s;
    double b = 1.0;
    // A 1600x900 sprite (1.78) on a 1200x900 screen (1.33) gives a = 0.747, rounded to 0.75, and b
    // = 1.25. The other way round a = 1.338, rounded to 1.34, and b = 0.66. Equal rounded
    // proportions keep 1.
    if (s > r)
        b = Round2(1.0 - Round2(a) + 1.0);
    else if (s < r)
        b = Round2(1.0 - Round2(Round2(a) - 1.0));
    return static_cast<float>(b);
}

Vector2 CutsceneImageResizer::SpriteSize(const std::string& spriteName) {
    if (spriteName.empty()) return {};
    std::ifstream in(Resources::Resolve("Sprites/" + spriteName + ".svg"));
    if (!in) return {};
    std::string head(512, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than 512 bytes fills part of the buffer, so the unread tail is cut off before
    // the search.
    head.resize(static_cast<size_t>(in.gcount()));
    // The closing quote must follow the digits directly, so a size with a unit such as "100px"
    // does not match and counts as unknown.
    static const std::regex w(R"re(<svg[^>]*\swidth="([0-9.]+)")re"), h(R"re(<svg[^>]*\sheight="([0-9.]+)")re");
    std::smatch mw, mh;
    if (!std::regex_search(head, mw, w) || !std::regex_search(head, mh, h)) return {};
    return {std::stof(mw[1].str()), std::stof(mh[1].str())};
}

void CutsceneImageResizer::Start() {
    const Vector2 screen = UISystem::ScreenSize(gameObject().GetEngine());
    m_width = screen.x;
    m_height = screen.y;
    const Image* img = gameObject().GetComponent<Image>();
    const Vector2 sprite = img ? SpriteSize(img->sprite) : Vector2{};
    const float b = FitScale(sprite.x, sprite.y, m_width, m_height);
    m_actualScale = {b, b, 1.f};
    transform().SetLocalScale(m_actualScale);
    TweenScale();
}

void CutsceneImageResizer::TweenScale() {
    Ref<CutsceneImageResizer> self(this);
    const float from = m_actualScale.x;
    // The getter and setter go through a Ref, so a tick after the component is gone reads the
    // start value and writes nothing.
    Tweens::To([self, from] { return self ? self->transform().LocalScale().x : from; },
               [self](float v) {
                   if (CutsceneImageResizer* r = self.Get()) r->transform().SetLocalScale({v, v, 1.f});
               },
               from + GROWTH, GROWTH_SECONDS)
        ->SetEase(Ease::Linear)
        .SetLink(gameObject().LifeToken());
}

}  // namespace gecko
