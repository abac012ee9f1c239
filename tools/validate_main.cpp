#include <cstdio>
#include <exception>
#include <filesystem>

#include "app/ContentValidator.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"

// gecko-validate [data dir]: prints every problem with its file and field; exit 1 when any.
int main(int argc, char** argv) {
    gecko::Log::SetConsoleLevel(gecko::LogLevel::Error);
    std::filesystem::path root = argc > 1 ? std::filesystem::path(argv[1]) : gecko::Resources::DefaultRoot();
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        std::fprintf(stderr, "gecko-validate: %s is not a folder%s%s\n", root.string().c_str(), ec ? ": " : "",
                     ec ? ec.message().c_str() : "");
        return 2;
    }
    try {
        auto problems = gecko::ValidateContent(root);
        for (const auto& p : problems) std::printf("%s\n", p.Text().c_str());
        if (problems.empty()) {
            std::printf("gecko-validate: %s is valid\n", root.string().c_str());
            return 0;
        }
        std::printf("gecko-validate: %zu problem(s)\n", problems.size());
        return 1;
    } catch (const std::exception& e) {
        // The checks do not throw; this is the last guard (a file too big for memory, say).
        std::printf("gecko-validate: %s: the check stopped: %s\n", root.string().c_str(), e.what());
        return 1;
    }
}
