#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Platform.h"
#include "scene/Scene.h"

namespace qb {

class Video;

// The main loop's frame, one thread, the same on every platform: a platform is only the set of backends the app
// installs. Each frame runs, in order:
//   input      the display's events and size and the input backend (Display::BeginFrame), then the app's feed
//              (an autopilot's taps); the one place where input enters the frame
//   canvas     laid out for the screen and its safe area (a banner's inset), then touches routed to its controls and
//              the input field handed to the platform's own text entry (FieldEntry)
//   services   the simulated clock, HTTP, the ad network, the engine's own videos, audio and notifications, each
//              polled with the frame's real seconds
//   simulation the fixed steps due of scaled time (each with its contacts, the one place the fixed step runs) under a
//              catch-up cap, frame updates, routines, end of frame, destruction
//   commit     one store commit of everything the frame stored
//   picture    a requested scene change ends the frame; otherwise the canvas is laid out for the output, the scene
//              drawn, handed to `pictureDrawn` and presented, when the display is watched or a picture was asked for;
//              objects the fixed steps moved are drawn a steady time behind the state, between their last two places
class Engine {
public:
    Engine();
    // Ends the scene, then the backends it installed (the video and audio before the display whose subsystems they
    // may use).
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Instance() { return instance_; }

    // Makes the platform's backends the services of the process, once, before the first scene.
    void Install(Platform platform);
    // The platform can show the first scene (Display::ready).
    bool ready() const { return !display_ || display_->ready(); }

    // Loads resources/Scenes/<name>.json at once; throws LoadError.
    void LoadScene(const std::string& name);
    Scene* scene() const { return scene_.get(); }
    // How many scenes have been loaded or adopted: a new scene may come at the address of the one it replaced.
    long sceneCount() const { return sceneCount_; }
    const std::string& sceneName() const { return sceneName_; }

    void RequestLoad(std::string name) { pendingScene_ = std::move(name); }
    void RequestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // Runs one frame of dt real seconds (see above); without `show` its picture is left out (a real-time run
    // catching up draws only the last of the frames it plays at once).
    void Frame(double realDt, bool show = true);
    // The simulation of one frame alone. Tests drive scenes built in code through it.
    void Step(double realDt);
    // Makes a scene built in code the active one.
    void Adopt(std::unique_ptr<Scene> scene);
    // The scene asked for by Scenes::Load, until the next Frame loads it.
    const std::string& pendingScene() const { return pendingScene_; }
    // Calls every component's quit hook.
    void Shutdown();

    // The next frame is drawn even if nobody watches (a screenshot is due).
    void RequestPicture() { pictureRequested_ = true; }
    // Every frame is drawn as if watched (a benchmark of drawing).
    void SetDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    // Objects a fixed step moves are drawn between their places before and after the last step, so they move in
    // every frame drawn (on by default); off, they are drawn where the state has them, as a frame that falls on a
    // step shows them.
    void SetInterpolation(bool on) { interpolation_ = on; }
    // Wall milliseconds the last frame spent drawing and presenting its picture; 0 when it drew none.
    double lastDrawMs() const { return lastDrawMs_; }

    // The canvas laid out for the video's output and the scene drawn into it, as a frame's picture is.
    static void DrawPicture(Scene& scene, Video& video);

    // Set by the app: input of its own after the backend's (an autopilot's taps), and what it does with a frame's
    // picture before it is presented (a script's screenshots).
    std::function<void()> feedInput;
    std::function<void(Video&)> pictureDrawn;

private:
    void Tick(double realDt);
    void ReadInput();
    void RouteInput();
    void PollServices(double realDt);
    void Simulate(double realDt);
    void PlaceBetweenSteps();
    void DrawFrame();

    std::unique_ptr<Scene> scene_;
    std::string sceneName_;
    long sceneCount_ = 0;
    std::string pendingScene_;
    double fixedAccumulator_ = 0;
    bool quit_ = false;
    bool installed_ = false;
    std::unique_ptr<Display> display_;
    std::unique_ptr<InputBackend> input_;
    bool pictureRequested_ = false;
    bool drawEveryFrame_ = false;
    bool interpolation_ = true;
    // How far pictures are drawn behind the state, in seconds: the most time a frame has been left past its last step,
    // so every picture lies between its last two steps and the lag stays the same from frame to frame.
    double lag_ = 0;
    double lastDrawMs_ = 0;
    static inline Engine* instance_ = nullptr;
};

}  // namespace qb
