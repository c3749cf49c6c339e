#include <cstdio>
#include <string>
#include <vector>

#include "App.h"
#include "CommandLine.h"
#include "app/BuildId.h"
#include "base/Text.h"

int main(int argc, char** argv) {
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
