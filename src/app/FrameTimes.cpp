#include "app/FrameTimes.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace quobble {

namespace {

std::string Describe(std::vector<double> ms) {
    if (ms.empty()) return "none";
    std::sort(ms.begin(), ms.end());
    const double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    const double p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    char text[96];
    std::snprintf(text, sizeof text, "mean=%.3f p95=%.3f max=%.3f", mean, p95, ms.back());
    return text;
}

}  // namespace

void FrameTimes::Add(double logicMs, double drawMs) {
    logic_.push_back(logicMs);
    draw_.push_back(drawMs);
}

std::string FrameTimes::Summary() const {
    return "frames=" + std::to_string(logic_.size()) + " logic_ms " + Describe(logic_) + " draw_ms " + Describe(draw_) +
           " interval_ms " + Describe(interval_);
}

}  // namespace quobble
