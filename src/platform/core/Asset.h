#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace gecko {

// A configuration asset: loaded with the build, alive for the whole process
// (or test), shared by reference. Scene loads never touch it.
class Asset : public Object {
public:
    const std::string& AssetName() const { return m_assetName; }
    void SetAssetName(std::string n) { m_assetName = std::move(n); }

private:
    std::string m_assetName;
};

// Every loaded asset, in load order.
class AssetDatabase {
public:
    template <class T, class... Args>
    T& Create(std::string name, Args&&... args) {
        auto a = std::make_unique<T>(std::forward<Args>(args)...);
        a->SetAssetName(std::move(name));
        T& ref = *a;
        m_assets.push_back(std::move(a));
        return ref;
    }
    template <class T>
    std::vector<T*> FindAll() const {
        std::vector<T*> out;
        for (auto& a : m_assets)
            if (auto* t = dynamic_cast<T*>(a.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* Find(const std::string& name) const {
        for (auto& a : m_assets)
            if (a->AssetName() == name)
                if (auto* t = dynamic_cast<T*>(a.get())) return t;
        return nullptr;
    }
    void Clear() { m_assets.clear(); }
    int Count() const { return static_cast<int>(m_assets.size()); }

private:
    std::vector<std::unique_ptr<Asset>> m_assets;
};

}  // namespace gecko
