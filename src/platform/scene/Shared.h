#pragma once

#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>

namespace qb {

// A static field of the game that outlives scenes, declared once in the class that owns it:
//     static inline qb::Shared<int> roadLane{"roadLane", 1};
// The name is what the state dump prints it under (nullptr: not printed); the value given is the one it has when the
// process starts, which SharedValues::ResetAll() puts back for tests.
class SharedValue {
public:
    SharedValue(const SharedValue&) = delete;
    SharedValue& operator=(const SharedValue&) = delete;

    const char* name() const { return name_; }
    virtual void Reset() = 0;
    virtual nlohmann::json ToJson() const = 0;

protected:
    explicit SharedValue(const char* name);
    ~SharedValue() = default;

private:
    const char* name_;
};

template <class T>
class Shared final : public SharedValue {
public:
    Shared(const char* name, T start) : SharedValue(name), start_(start), value_(std::move(start)) {}
    Shared() : Shared(nullptr, T{}) {}
    explicit Shared(const char* name) : Shared(name, T{}) {}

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
        if constexpr (std::is_constructible_v<nlohmann::json, const T&>)
            return value_;
        else
            return nullptr;
    }

private:
    T start_;
    T value_;
};

class SharedValues {
public:
    // Every shared value back to its process-start value: the one hook tests use between cases.
    static void ResetAll();
    // The named values by name.
    static void AddTo(nlohmann::json& dump);

private:
    friend class SharedValue;
    static void Add(SharedValue* value);
};

}  // namespace qb
