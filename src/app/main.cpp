/*
 * Parses the command line, returning at once if that yields an exit code, else runs the game.
 */
#include "app/AppOptions.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
    gecko::AppOptions options;
    if (auto code = gecko::ParseCommandLine(argc, argv, options)) return *code;
    gecko::GameApp app(std::move(options));
    return app.Run();
}
