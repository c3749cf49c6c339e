#include <cstdio>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "App.h"
#include "CommandLine.h"
#include "app/BuildId.h"
#include "base/Text.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // glibc gives each thread that allocates an arena of its own, which the raster threads leave half empty (tens of
    // MiB kept for nothing); two arenas hold the main thread's and theirs. Surfaces of rasters are mapped and given
    // back one by one: by default the threshold for that grows with each big block freed, and freed rasters would
    // stay in the heap.
    mallopt(M_ARENA_MAX, 2);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    quobble::Options options;
    std::string error;
    if (!quobble::ParseCommandLine(args, options, error)) {
        std::fprintf(stderr, "quobble: %s\n%s", qb::OneLine(error).c_str(), quobble::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(quobble::Usage(), stdout);
        return 0;
    }
    if (options.buildId) {
        std::printf("%s\n", quobble::BuildId());
        return 0;
    }
    return quobble::RunApp(options);
}
