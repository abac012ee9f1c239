#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace gecko {

// Keeps the entries of list that problem finds nothing wrong with; each other one is logged
// as "<file>: /<listName>/<index>/<problem>; <consequence>" and dropped. problem(entry)
// returns "" or "<field>: <what is wrong>". Returns how many were dropped.
template <class T, class Problem>
int DropInvalid(std::vector<T>& list, const std::string& file, const std::string& listName,
                const std::string& consequence, Problem problem) {
    std::vector<T> kept;
    int dropped = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string bad = problem(list[i]);
        if (bad.empty()) {
            kept.push_back(std::move(list[i]));
            continue;
        }
        ++dropped;
        Log::Error(file + ": /" + listName + "/" + std::to_string(i) + "/" + bad + "; " + consequence);
    }
    list = std::move(kept);
    return dropped;
}

}  // namespace gecko
