#pragma once

#include <cstdint>
#include <string>

namespace qb {

class Clips;
class SceneObject;

// Something shown over the screen that takes the input while it is on top of the LayerStack: a panel, a pop-up, a
// presentation, a screen transition, an advert. It is shown from Open until it is closed and the clip player that
// moves it has stopped, and only while its objects are active; it is settled while it is open and that player is
// still. A tap, swipe or key reaches only the top-most shown layer, and only once it has settled; its objects'
// controls then take the taps. Owned by what it shows: it leaves the stack when it goes.
class Layer {
public:
    // The platform's own layers (a full-screen advert) stand over every layer of the scene, whenever they opened.
    enum class Level { Scene, Platform };

    explicit Layer(Level level = Level::Scene);
    // A copy (the component of an instantiated template) is a closed layer of its own.
    Layer(const Layer& other);
    Layer& operator=(const Layer&) = delete;
    ~Layer();

    // Comes to the top of its level. `root` holds what it shows (its controls take the taps once it has settled);
    // `motion`, on root or under it, brings it in and out, if anything does.
    void Open(std::string name, SceneObject* root, const Clips* motion = nullptr);
    // Shown until its motion ends, taking nothing.
    void Close();
    // Its objects are going: closed and hidden at once.
    void Forget();

    bool isOpen() const { return open_; }
    bool shown() const;
    bool settled() const;
    const std::string& name() const { return name_; }
    SceneObject* root() const { return root_; }
    Level level() const { return level_; }
    // Later openings have higher numbers.
    std::uint64_t openedAt() const { return openedAt_; }

private:
    bool moving() const;

    Level level_;
    std::string name_;
    SceneObject* root_ = nullptr;
    const Clips* motion_ = nullptr;
    bool open_ = false;
    std::uint64_t openedAt_ = 0;
};

}  // namespace qb
