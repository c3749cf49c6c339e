#pragma once

#include <functional>
#include <memory>
#include <string>

#include "scene/Scene.h"

namespace qb {

// The main loop, one thread: input, fixed steps of scaled time with their contacts, frame updates, routines,
// end of frame, destruction and scene changes, then drawing.
class Engine {
public:
    Engine();
    ~Engine();

    static Engine* Instance() { return instance_; }

    // Loads resources/Scenes/<name>.json at once; throws LoadError.
    void LoadScene(const std::string& name);
    Scene* scene() const { return scene_.get(); }
    // How many scenes have been loaded or adopted: a new scene may come at the address of the one it replaced.
    long sceneCount() const { return sceneCount_; }
    const std::string& sceneName() const { return sceneName_; }

    void RequestLoad(std::string name) { pendingScene_ = std::move(name); }
    void RequestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // Runs one frame of dt real seconds: input, bookkeeping, Step, then a requested scene change or the drawing.
    void Frame(double realDt);
    // The simulation of one frame: the fixed steps due (with their contacts) under a catch-up cap, then updates,
    // routines, end of frame and destruction. Tests drive scenes built in code through it.
    void Step(double realDt);
    // Makes a scene built in code the active one.
    void Adopt(std::unique_ptr<Scene> scene);
    // The scene asked for by Scenes::Load, until the next Frame loads it.
    const std::string& pendingScene() const { return pendingScene_; }
    // Calls every component's quit hook.
    void Shutdown();

    // Backend hooks set up by the application.
    std::function<void()> pollInput;      // start of the frame
    std::function<void(double)> advance;  // clock, HTTP and audio bookkeeping, with the frame's real seconds
    std::function<void(Scene&)> render;   // end of the frame

private:
    void Tick(double realDt);
    void Simulate(double realDt);

    std::unique_ptr<Scene> scene_;
    std::string sceneName_;
    long sceneCount_ = 0;
    std::string pendingScene_;
    double fixedAccumulator_ = 0;
    bool quit_ = false;
    static inline Engine* instance_ = nullptr;
};

}  // namespace qb
