#pragma once

#include <vector>

namespace gecko::ShiftList {

// The elements from position k on, then the first k; the list itself when k is at least its length.
template <class T>
std::vector<T> ShiftLeft(const std::vector<T>& list, size_t k) {
    if (k >= list.size()) return list;
    std::vector<T> out(list.begin() + static_cast<std::ptrdiff_t>(k), list.end());
    out.insert(out.end(), list.begin(), list.begin() + static_cast<std::ptrdiff_t>(k));
    return out;
}

// The last k elements, then the others; the list itself when k is at least its length.
template <class T>
std::vector<T> ShiftRight(const std::vector<T>& list, size_t k) {
    if (k >= list.size()) return list;
    return ShiftLeft(list, list.size() - k);
}

}  // namespace gecko::ShiftList
