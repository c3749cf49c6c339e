#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qb {

// A shared value the state dump leaves out, named for a run's record, which keeps every shared value that has a
// JSON form: Shared<int> passed{qb::Unlisted("SpawnTraffic.passed")}.
struct Unlisted {
    explicit constexpr Unlisted(const char* key) : key(key) {}
    const char* key;
};

// A static field of the game that outlives scenes, declared once in the class that owns it:
//     static inline qb::Shared<int> roadLane{"roadLane", 1};
// The name is what the state dump prints it under, and its key in a run's record (an Unlisted one is only the
// latter); the value given is the one it has when the process starts, which SharedValues::ResetAll() puts back for
// tests.
class SharedValue {
public:
    SharedValue(const SharedValue&) = delete;
    SharedValue& operator=(const SharedValue&) = delete;

    // The dump's name; nullptr for an unlisted value.
    const char* name() const { return listed_ ? key_ : nullptr; }
    // The record's key; nullptr for a value that has none (it has no JSON form, or nobody gave it a key).
    const char* key() const { return key_; }
    virtual void Reset() = 0;
    virtual nlohmann::json ToJson() const = 0;
    // Takes the value a record kept; false when the JSON is not one of this value's (nothing changes then).
    virtual bool FromJson(const nlohmann::json& json) = 0;
    // The value has a JSON form, so a record can keep it.
    virtual bool Kept() const = 0;

protected:
    SharedValue(const char* key, bool listed);
    ~SharedValue() = default;

private:
    const char* key_;
    bool listed_;
};

template <class T>
class Shared final : public SharedValue {
public:
    Shared(const char* name, T start) : SharedValue(name, true), start_(start), value_(std::move(start)) {}
    Shared(Unlisted key, T start) : SharedValue(key.key, false), start_(start), value_(std::move(start)) {}
    Shared() : Shared(nullptr, T{}) {}
    explicit Shared(const char* name) : Shared(name, T{}) {}
    explicit Shared(Unlisted key) : Shared(key, T{}) {}

    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    T& get() { return value_; }
    T& operator*() { return value_; }
    const T& operator*() const { return value_; }
    // Members of the value; a pointer or smart pointer passes straight through to what it points at.
    decltype(auto) operator->() {
        if constexpr (std::is_pointer_v<T>)
            return value_;
        else if constexpr (requires(T & t) { t.operator->(); })
            return (value_);
        else
            return &value_;
    }
    decltype(auto) operator->() const {
        if constexpr (std::is_pointer_v<T>)
            return value_;
        else if constexpr (requires(const T& t) { t.operator->(); })
            return (value_);
        else
            return &value_;
    }
    explicit operator bool() const requires(std::is_class_v<T>&& std::is_constructible_v<bool, const T&>) {
        return static_cast<bool>(value_);
    }

    Shared& operator=(T v) {
        value_ = std::move(v);
        return *this;
    }
    template <class U>
    Shared& operator+=(const U& v) {
        value_ += v;
        return *this;
    }
    template <class U>
    Shared& operator-=(const U& v) {
        value_ -= v;
        return *this;
    }
    Shared& operator++() {
        ++value_;
        return *this;
    }
    T operator++(int) { return value_++; }

    void Reset() override { value_ = start_; }
    nlohmann::json ToJson() const override {
        if constexpr (kJson)
            return value_;
        else
            return nullptr;
    }
    bool FromJson(const nlohmann::json& json) override {
        if constexpr (kJson) {
            try {
                T read = json.get<T>();
                // What comes back must be what was kept: a float that a double stood in for, say, would not be.
                if (nlohmann::json(read) != json) return false;
                value_ = std::move(read);
                return true;
            } catch (const nlohmann::json::exception&) {
                return false;
            }
        } else {
            return false;
        }
    }
    bool Kept() const override { return kJson; }

private:
    // Pointers and handles into a process have no JSON form a record could keep, whatever converts them to bool.
    static constexpr bool kJson = !std::is_pointer_v<T> && std::is_constructible_v<nlohmann::json, const T&> &&
                                  requires(const nlohmann::json& j) {
        j.get<T>();
    };

    T start_;
    T value_;
};

class SharedValues {
public:
    // Every shared value back to its process-start value: the one hook tests use between cases.
    static void ResetAll();
    // The named values by name.
    static void AddTo(nlohmann::json& dump);
    // Every value with a key and a JSON form, by key: what a run's record keeps.
    static nlohmann::json Save();
    // Puts back what Save gave; the keys it cannot take, or does not know, are returned.
    static std::vector<std::string> Load(const nlohmann::json& saved);
    // Every value, for checks of their keys.
    static const std::vector<SharedValue*>& All();

private:
    friend class SharedValue;
    static void Add(SharedValue* value);
};

}  // namespace qb
