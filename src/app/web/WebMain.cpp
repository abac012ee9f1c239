// The game in a browser tab: the same GameApp as the desktop, its frame driven by the browser's
// animation frame. Headless runs (--headless ... from the page's address) run to their end as on
// the desktop, so the golden run can be replayed in the browser.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/StateDump.h"
#include "platform/core/Engine.h"
#include "platform/ui/web/WebSafeArea.h"

// sdl-deps.js: keeps the runtime helpers SDL's JS calls.
extern "C" void gecko_keep_sdl_helpers();

namespace {

// Where pre.js mounts the IndexedDB folder (loaded before main runs).
constexpr const char* kDataFolder = "/gecko-data";

std::unique_ptr<gecko::GameApp> g_app;
double g_last = 0.0;
bool g_framed = false;

void BrowserFrame() {
    const double now = emscripten_get_now();
    const float elapsed = static_cast<float>((now - g_last) / 1000.0);
    g_last = now;
    g_app->Frame(elapsed);
    // The frame's own cost, for the page's figures (window.geckoFrameCosts).
    // clang-format off
    EM_ASM({ var c = Module.geckoFrameCosts || (Module.geckoFrameCosts = []);
             c.push($0); if (c.length > 3600) c.shift(); }, emscripten_get_now() - now);
    // clang-format on
    if (!g_framed) {
        g_framed = true;
        // clang-format off
        EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
        // clang-format on
    }
    if (g_app->GetEngine().QuitRequested()) {
        emscripten_cancel_main_loop();
        g_app->Shutdown();
    }
}

}  // namespace

extern "C" {

// The state dump of the desktop's --dump-state, for the page and the browser tests. The caller
// frees the text with _free.
EMSCRIPTEN_KEEPALIVE char* gecko_state_dump() {
    if (!g_app) return nullptr;
    const std::string text = gecko::CollectState(*g_app).dump();
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// The page went out of sight (1) or came back (0): the same hooks as a minimised window.
EMSCRIPTEN_KEEPALIVE void gecko_pause(int hidden) {
    if (g_app) g_app->SetHidden(hidden != 0);
}
}

int main(int argc, char** argv) {
    gecko_keep_sdl_helpers();
    gecko::AppOptions options;
    if (auto code = gecko::ParseCommandLine(argc, argv, options)) return *code;
    // Headless runs keep to a throwaway folder, as on the desktop; the play keeps its progress.
    if (options.dataDir.empty() && !options.headless && options.screenshot.empty() && !options.checkLayout)
        options.dataDir = kDataFolder;
    g_app = std::make_unique<gecko::GameApp>(std::move(options));
    const gecko::AppOptions& o = g_app->Options();
    if (o.headless || !o.screenshot.empty() || o.checkLayout) {
        const int code = g_app->Run();
        // clang-format off
        EM_ASM({ Module.geckoExitCode = $0; }, code);
        // clang-format on
        return code;
    }
    g_app->UseSafeArea(std::make_unique<gecko::WebSafeArea>());
    if (!g_app->Boot()) return 1;
    // SDL sizes the canvas from its CSS box (at the device's pixel ratio) on a resize.
    // clang-format off
    EM_ASM({ window.dispatchEvent(new Event('resize')); });
    // clang-format on
    g_last = emscripten_get_now();
    // Frame rate 0: the browser's animation frame paces the loop; nothing here blocks.
    emscripten_set_main_loop(BrowserFrame, 0, 0);
    return 0;
}
