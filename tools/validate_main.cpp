#include <cstdio>
#include <filesystem>

#include "app/ContentValidator.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"

// gecko-validate [data dir]: prints every problem with its file and field; exit 1 when any.
int main(int argc, char** argv) {
    gecko::Log::SetConsoleLevel(gecko::LogLevel::Error);
    std::filesystem::path root = argc > 1 ? std::filesystem::path(argv[1]) : gecko::Resources::DefaultRoot();
    if (!std::filesystem::is_directory(root)) {
        std::fprintf(stderr, "gecko-validate: %s is not a folder\n", root.string().c_str());
        return 2;
    }
    auto problems = gecko::ValidateContent(root);
    for (const auto& p : problems) std::printf("%s\n", p.Text().c_str());
    if (problems.empty()) {
        std::printf("gecko-validate: %s is valid\n", root.string().c_str());
        return 0;
    }
    std::printf("gecko-validate: %zu problem(s)\n", problems.size());
    return 1;
}
