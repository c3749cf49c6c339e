#pragma once

namespace qb {

class Scene;

// Hands the canvas's input field to the platform's own text entry, where there is one (TextEntry): once a frame the
// field that a tap at its centre would reach (nothing covers it), with its box, text and focus, and the player's
// edits back to that field.
class FieldEntry {
public:
    // After the touches are routed; width and height are the screen's pixels.
    static void Route(Scene& scene, int width, int height);
};

}  // namespace qb
