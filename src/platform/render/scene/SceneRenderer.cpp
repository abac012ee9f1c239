/*
 * Draws a frame through the main camera, then the overlays. Draw gathers the sprites that overlap
 * the camera's ground rectangle and the drawables that want drawing into one item list, sorts it,
 * and draws from back to front. Sprite textures come from the library, which remembers file
 * lookups and asks the device for a raster near the size on screen. World drawables, such as the
 * text here, join the registry themselves and do their own projection.
 */
#include "platform/render/scene/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/scene/Camera.h"
#include "platform/render/scene/RenderRegistry.h"
#include "platform/render/scene/Renderer.h"
#include "platform/resources/Resources.h"

namespace gecko {

namespace {

// Size buckets keep the number of rasterisations small while sprites zoom.
int Bucket(float pixels) {
    if (pixels <= 8.f) return 8;
    // Each step grows by about a quarter: 8, 11, 14, 18, 23. A sprite 20 pixels wide therefore
    // gets 23, and below the cap a raster is never smaller than what was asked for.
    int b = 8;
    // Capped: a few very large rasters cost more memory than the extra sharpness is worth.
    while (b < pixels && b < 2048) b = b * 5 / 4 + 1;
    return std::min(b, 2048);
}
}  // namespace

WorldDrawable::~WorldDrawable() {
    // The registry keeps a plain pointer to each drawable, which must be gone before the object
    // is.
    if (m_registry) m_registry->Remove(*this);
}

void WorldDrawable::JoinDrawables(Engine& engine) {
    // Joining twice would list the drawable twice and draw it twice a frame.
    if (m_registry) return;
    m_registry = &engine.Renderers();
    m_registry->Add(*this);
}

Vector3 WorldText::SortPosition() const { return transform().Position(); }

int WorldText::FontPixels(const Camera& camera, float screenHeight) const {
    const float perUnit = screenHeight / std::max(1e-3f, 2.f * camera.HalfHeight());
    return std::clamp(static_cast<int>(std::lround(height * perUnit)), 1, MAX_FONT_PIXELS);
}

void WorldText::DrawWorld(RenderDevice& device, const Camera& camera) {
    const PixelSize screen = device.ScreenSize();
    const float h = static_cast<float>(screen.height);
    const int px = FontPixels(camera, h);
    const Vector3 s = camera.WorldToScreenPoint(transform().Position());
    const Vector2 size = device.MeasureText(text, px);
    // Screen points count y up from the bottom while the device draws down from the top, so y is
    // flipped; half the text height then centres the line.
    const float x = s.x, top = h - s.y - size.y * 0.5f;
    // x is the centre of the text, so allowing a full width on either side is more than enough to
    // keep partly visible text.
    if (x + size.x < 0.f || x - size.x > static_cast<float>(screen.width) || top > h || top + size.y < 0.f) return;
    device.DrawText(text, px, {x, top}, color, TextAlign::Center);
}

const std::filesystem::path& SpriteLibrary::FileOf(const std::string& name) {
    auto it = m_files.find(name);
    if (it != m_files.end()) return it->second;
    std::filesystem::path found;
    // An .svg wins over a .png of the same name.
    for (const char* ext : {".svg", ".png"}) {
        std::filesystem::path p = Resources::Resolve("Sprites/" + name + ext);
        // With an error code, a file system failure counts as not found instead of throwing.
        std::error_code ec;
        if (!p.empty() && std::filesystem::is_regular_file(p, ec)) {
            found = p;
            break;
        }
    }
    if (found.empty() && !m_missingLogged[name]) {
        m_missingLogged[name] = true;
        Log::Error("Sprite '" + name + "' not found under " + (Resources::Root() / "Sprites").string());
    }
    // An empty result is stored too, so a missing sprite searches the disk only once. References
    // into an unordered_map survive its growth, so the returned path stays valid as more names are
    // added.
    return m_files[name] = found;
}

PixelSize SpriteLibrary::NativeSize(const std::string& name) {
    auto it = m_native.find(name);
    if (it != m_native.end()) return it->second;
    PixelSize size;
    std::filesystem::path file = FileOf(name);
    if (!file.empty()) size = m_device.TextureSize(m_device.LoadTexture(file, 0, 0));
    m_native[name] = size;
    return size;
}

TextureId SpriteLibrary::Get(const std::string& name, float pixelWidth, float pixelHeight) {
    if (name.empty()) return {};
    const std::filesystem::path& file = FileOf(name);
    if (file.empty()) return {};
    // Width and height are bucketed separately, so a stretched sprite gets a raster stretched to
    // match.
    return m_device.LoadTexture(file, Bucket(pixelWidth), Bucket(pixelHeight));
}

SceneRenderer::SceneRenderer(Engine& engine, RenderDevice& device) : m_engine(engine), m_device(device), m_sprites(device) {
    engine.AddSystem(this);
}

SceneRenderer::~SceneRenderer() { m_engine.RemoveSystem(this); }

int SceneRenderer::LayerIndex(const std::string& name) const {
    for (size_t i = 0; i < m_layers.size(); ++i)
        if (m_layers[i] == name) return static_cast<int>(i);
    // An unknown layer name sorts with the first layer, at the very back.
    return 0;
}

void SceneRenderer::Draw() {
    if (!m_enabled) return;
    Camera* cam = Camera::Main(m_engine);
    // Without a camera the frame is still cleared, to black, and the overlays still run.
    m_device.BeginFrame(cam ? cam->backgroundColor : Color::Black());
    m_lastDrawCount = 0;
    if (cam) {
        Vector3 axis = cam->transparencySortAxis;
        PixelSize screen = m_device.ScreenSize();
        float h = static_cast<float>(screen.height);
        m_items.clear();
        int seq = 0;
        // Seen from above, depth never hides a sprite: cull on the ground plane only.
        Vector3 cp = cam->transform().Position();
        // A margin of 5% keeps sprites at the edge from being dropped early: a half height of 5
        // becomes 5.25, and on a 1600 x 900 screen halfW is about 9.33.
        float halfH = cam->HalfHeight() * 1.05f;
        float halfW = halfH * (static_cast<float>(screen.width) / std::max(1.f, h));
        float minX = cp.x - halfW, maxX = cp.x + halfW, minZ = cp.z - halfH, maxZ = cp.z + halfH;
        m_awake = m_engine.Renderers().Awake();  // a copy: nothing below may change the list under the loop
        for (Renderer* base : m_awake) {
            if (!base->IsActiveAndEnabled()) continue;
            auto* r = dynamic_cast<SpriteRenderer*>(base);
            if (!r || r->sprite.empty() || r->color.a <= 0.f) continue;
            // This has to come before the bounds are taken, since they depend on size. An image
            // 200 pixels wide at 100 pixels per unit becomes 2 units. The flag is cleared even
            // when no image was found, so the lookup is not repeated.
            if (r->nativeSize) {
                PixelSize n = m_sprites.NativeSize(r->sprite);
                if (n.width > 0 && r->pixelsPerUnit > 0.f)
                    r->size = {float(n.width) / r->pixelsPerUnit, float(n.height) / r->pixelsPerUnit};
                r->nativeSize = false;
            }
            Bounds b = r->GetBounds();
            Vector3 bmin = b.Min(), bmax = b.Max();
            if (bmax.x < minX || bmin.x > maxX || bmax.z < minZ || bmin.z > maxZ) continue;
            Vector3 p = r->transform().Position();
            m_items.push_back({LayerIndex(r->sortingLayerName), Vector3::Dot(p, axis), r->sortingOrder, seq++, r, nullptr});
        }
        // Drawables are not culled here; DrawWorld has to skip what is off screen, as WorldText
        // does.
        for (WorldDrawable* d : m_engine.Renderers().Drawables()) {
            if (!d->ShouldDraw()) continue;
            m_items.push_back({LayerIndex(d->SortingLayer()), Vector3::Dot(d->SortPosition(), axis), d->SortingOrder(),
                               seq++, nullptr, d});
        }
        std::sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            if (a.axisDistance != b.axisDistance) return a.axisDistance > b.axisDistance;
            // std::sort does not keep equal items in order, so the gathering sequence decides
            // ties; otherwise overlapping sprites could swap between frames.
            return a.seq < b.seq;
        });
        for (const Item& it : m_items) {
            if (it.drawable) {
                it.drawable->DrawWorld(m_device, *cam);
                ++m_lastDrawCount;
                continue;
            }
            SpriteRenderer* r = it.sprite;
            const Transform& t = r->transform();
            const Matrix4x4& m = t.LocalToWorld();
            Quad q;
            for (int i = 0; i < 4; ++i) {
                Vector3 s = cam->WorldToScreenPoint(m.MultiplyPoint(r->LocalCorner(i)));
                q[static_cast<size_t>(i)] = {s.x, h - s.y};
            }
            // Edge lengths are measured on screen between corners, so a rotated sprite asks for
            // its true size and not that of its bounding box.
            float pw = Vector2::Distance(q[0], q[1]);
            float ph = Vector2::Distance(q[1], q[2]);
            TextureId tex = m_sprites.Get(r->sprite, pw, ph);
            if (!tex) continue;
            if (m_style) {
                SpriteStyle style = m_style(*r);
                if (style.swaySpeed > 0.f) {
                    // Each plant sways on its own phase so a field of grass does not move as one.
                    Vector3 p = t.Position();
                    float phase = p.x * 1.7f + p.z * 0.9f;
                    // The factor is two pi, which makes swaySpeed cycles per second. The swing is
                    // 6% of the width, 6 pixels for a sprite 100 wide, and only the top corners
                    // move, so the base stays put.
                    float sway = std::sin(Time::TimeSinceStart() * style.swaySpeed * 6.2831853f + phase) * pw * 0.06f;
                    q[0].x += sway;
                    q[1].x += sway;
                }
                if (style.dropShadow) {
                    // Copied after the sway so the shadow leans with the sprite, and drawn first
                    // so it lies beneath. The offset is at least 4 pixels: 4 for a width of 50, 12
                    // for 200.
                    Quad shadow = q;
                    float off = std::max(4.f, pw * 0.06f);
                    for (auto& c : shadow) c = {c.x + off, c.y + off};
                    m_device.DrawSprite(tex, shadow, Color{0.f, 0.f, 0.f, 0.35f * r->color.a});
                }
            }
            m_device.DrawSprite(tex, q, r->color);
            ++m_lastDrawCount;
        }
    }
    for (auto& pass : m_overlays) pass(m_device);
    m_device.EndFrame();
}

}  // namespace gecko
