#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Log.h"

namespace gecko {

// For files read again at every load (stage files, node templates, art layouts): `parse`
// (text -> out, true when sound) runs once per file and text, and later reads of the same text
// get a copy of the record. Only a parse that succeeded without a logged line is kept, so a
// bad file is still reported every time it is read.
template <class T, class Parse>
bool ParseOnce(const std::string& text, const std::string& file, T& out, Parse&& parse) {
    struct Entry {
        size_t size = 0;
        size_t hash = 0;
        T record;
    };
    static std::mutex mutex;
    static std::unordered_map<std::string, Entry> entries;
    const size_t hash = std::hash<std::string_view>{}(text);
    {
        std::lock_guard lock(mutex);
        auto it = entries.find(file);
        if (it != entries.end() && it->second.size == text.size() && it->second.hash == hash) {
            out = it->second.record;
            return true;
        }
    }
    LogCapture capture;
    const bool ok = parse(text, out);
    if (ok && capture.Entries().empty()) {
        std::lock_guard lock(mutex);
        entries[file] = Entry{text.size(), hash, out};
    }
    return ok;
}

}  // namespace gecko
