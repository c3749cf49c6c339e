#pragma once

#include <string>
#include <vector>

namespace quobble {

// Milliseconds spent on each frame's logic (input, simulation, routines) and on its drawing, gathered over a run
// and summed up as "frames=N logic_ms mean=.. p95=.. max=.. draw_ms mean=.. p95=.. max=..".
class FrameTimes {
public:
    void Add(double logicMs, double drawMs);
    std::string Summary() const;
    bool empty() const { return logic_.empty(); }

private:
    std::vector<double> logic_, draw_;
};

}  // namespace quobble
