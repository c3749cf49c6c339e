#pragma once

#include <string>
#include <vector>

namespace quobble {

// Milliseconds spent on each frame's logic (input, simulation, routines) and on its drawing (the canvas calls, with
// whatever rasterising the browser does inside them), and the time from one animation frame to the next, which also
// holds the browser's own compositing; gathered over a run and summed up as
// "frames=N logic_ms mean=.. p95=.. max=.. draw_ms ... interval_ms ...".
class FrameTimes {
public:
    void Add(double logicMs, double drawMs);
    void AddInterval(double ms) { interval_.push_back(ms); }
    std::string Summary() const;
    bool empty() const { return logic_.empty(); }

private:
    std::vector<double> logic_, draw_, interval_;
};

}  // namespace quobble
