#pragma once

#include <string>

#include "platform/storage/PreferenceStore.h"

namespace gecko {

// A typed value bound to a preference-store key with a default: read once,
// then cached; written through on every set. Objects bound to the same key
// cache on their own.
template <class T>
class PersistentMember {
public:
    PersistentMember(std::string _key, T _defaultValue) : m_defaultValue(std::move(_defaultValue)), m_key(std::move(_key)) {}
    virtual ~PersistentMember() = default;

    T Get() {
        if (loadedOnce) return m_value;
        m_value = PreferenceStore::Current().HasKey(m_key) ? GetInternal() : m_defaultValue;
        loadedOnce = true;
        return m_value;
    }
    // Set leaves loadedOnce alone: a later Get on a write-only object reads the store.
    void Set(T _value) {
        m_value = _value;
        SetInternal(_value);
    }
    const std::string& Key() const { return m_key; }

protected:
    virtual T GetInternal() = 0;
    virtual void SetInternal(T _value) = 0;

    T m_defaultValue;
    T m_value{};
    std::string m_key;
    bool loadedOnce = false;
};

class PersistentInt : public PersistentMember<int> {
public:
    using PersistentMember::PersistentMember;

protected:
    int GetInternal() override { return PreferenceStore::Current().GetInt(m_key); }
    void SetInternal(int v) override { PreferenceStore::Current().SetInt(m_key, v); }
};

class PersistentBool : public PersistentMember<bool> {
public:
    using PersistentMember::PersistentMember;

protected:
    bool GetInternal() override { return PreferenceStore::Current().GetInt(m_key) == 1; }
    void SetInternal(bool v) override { PreferenceStore::Current().SetInt(m_key, v ? 1 : 0); }
};

class PersistentFloat : public PersistentMember<float> {
public:
    using PersistentMember::PersistentMember;

protected:
    float GetInternal() override { return PreferenceStore::Current().GetFloat(m_key); }
    void SetInternal(float v) override { PreferenceStore::Current().SetFloat(m_key, v); }
};

class PersistentString : public PersistentMember<std::string> {
public:
    using PersistentMember::PersistentMember;

protected:
    std::string GetInternal() override { return PreferenceStore::Current().GetString(m_key); }
    void SetInternal(std::string v) override { PreferenceStore::Current().SetString(m_key, v); }
};

}  // namespace gecko
