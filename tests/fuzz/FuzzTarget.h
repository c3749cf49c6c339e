#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// A fuzz target is one file tests/fuzz/<name>.cpp holding
//
//     QUOBBLE_FUZZ_TARGET(name) { ...feed `input` to the code under test, FuzzCheck what must hold... }
//
// plus its name in tests/fuzz/CMakeLists.txt and seed inputs in tests/fuzz/corpus/<name>/. Built with QUOBBLE_FUZZ
// the file is a libFuzzer program; in the test suite the same body runs over every file of its corpus folder
// (FuzzCorpusTest), so an input that once crashed it, dropped into that folder, stays a regression test.

namespace quobble::fuzz {

using Body = void (*)(std::string_view input);
// Adds a target's body to the ones the corpus test runs; returns true.
bool Register(const char* name, Body body);

// A property of the code under test: when it does not hold the run stops as a crash, with the reason.
inline void FuzzCheck(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace quobble::fuzz

#ifdef QUOBBLE_FUZZ
#define QUOBBLE_FUZZ_TARGET(name)                                                       \
    static void FuzzBody(std::string_view input);                                       \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
        FuzzBody(std::string_view(reinterpret_cast<const char*>(data), size));          \
        return 0;                                                                       \
    }                                                                                   \
    static void FuzzBody(std::string_view input)
#else
#define QUOBBLE_FUZZ_TARGET(name)                                                                \
    static void FuzzBody(std::string_view input);                                                \
    [[maybe_unused]] static const bool kRegistered = ::quobble::fuzz::Register(#name, FuzzBody); \
    static void FuzzBody(std::string_view input)
#endif
