/*
 * Gives tests their surroundings and puts them back: temp folders, environment variables and an
 * engine whose data root is such a folder are set up by constructors and undone by destructors,
 * next to small file and name helpers.
 */
#include "support/TestEnv.h"

#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"

#include <cctype>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/resources/Resources.h"

namespace gecko::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    m_path = std::filesystem::temp_directory_path() /
             ("gecko-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids come round again, so a folder left by an earlier run is removed first.
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do.
    std::filesystem::remove_all(m_path, ec);
}

HeadlessTestEnv::HeadlessTestEnv() {
    DataFolder::SetRoot(engine, dataDir.Path());
    engine.Preferences().OpenInMemory();
}

HeadlessTestEnv::~HeadlessTestEnv() = default;

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name) {
    // Copied before setenv, which may invalidate the pointer getenv gave.
    if (const char* old = std::getenv(name)) m_old = old;
    ::setenv(name, value, 1);
}

ScopedEnv::~ScopedEnv() {
    if (m_old) ::setenv(m_name.c_str(), m_old->c_str(), 1);
    else ::unsetenv(m_name.c_str());
}

std::string CaseName(std::string description) {
    // The cast keeps bytes above 127 from reaching isalnum as negative values, which is undefined.
    for (char& c : description)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return description;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace gecko::test
