#include "App.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "AdNetwork.h"
#include "Audio.h"
#include "Button.h"
#include "Clock.h"
#include "CurlHttpBackend.h"
#include "DateTime.h"
#include "Engine.h"
#include "GameConfig.h"
#include "Http.h"
#include "Input.h"
#include "InputField.h"
#include "LocalAdNetwork.h"
#include "Log.h"
#include "Network.h"
#include "Physics.h"
#include "Random.h"
#include "Renderer.h"
#include "Resources.h"
#include "RunSettings.h"
#include "SceneRenderer.h"
#include "Script.h"
#include "Slider.h"
#include "StateDump.h"
#include "Store.h"
#include "UiInput.h"
#include "View.h"
#include "headless/ScriptedInput.h"
#include "headless/SilentAudio.h"
#include "sdl/SdlAudio.h"
#include "sdl/SdlInput.h"
#include "sdl/SdlWindow.h"

#ifndef QUOBBLE_RESOURCES_DIR
#define QUOBBLE_RESOURCES_DIR "resources"
#endif

namespace quobble {

namespace {

constexpr double kHeadlessFrame = 1.0 / 60;

std::filesystem::path DefaultResources() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (auto dir : {exe.parent_path() / "resources", exe.parent_path().parent_path() / "share/quobble/resources"})
            if (std::filesystem::is_directory(dir)) return dir;
    }
    return QUOBBLE_RESOURCES_DIR;
}

std::filesystem::path DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path base =
        xdg && *xdg ? std::filesystem::path(xdg) : (home ? std::filesystem::path(home) / ".local/share" : ".");
    return base / "quobble";
}

// The first active object of that name that a tap can operate.
qb::SceneObject* FindControl(qb::Scene& scene, const std::string& name) {
    qb::SceneObject* found = nullptr;
    auto visit = [&](auto&& self, qb::SceneObject* o) -> void {
        if (found || !o->ActiveInHierarchy() || o->IsDestroyed()) return;
        if (o->name == name) {
            auto* b = o->Get<qb::Button>();
            auto* s = o->Get<qb::Slider>();
            auto* f = o->Get<qb::InputField>();
            bool interactable =
                (b && b->interactable && b->enabled()) || (s && s->interactable) || (f && f->interactable);
            if (interactable) {
                found = o;
                return;
            }
        }
        for (auto& c : o->children())
            self(self, c.get());
    };
    for (auto& r : scene.roots())
        visit(visit, r.get());
    return found;
}

void PrintJson(const nlohmann::json& j) {
    std::cout << j.dump() << std::endl;
}

class Runner {
public:
    explicit Runner(const Options& o) : o_(o) {}

    int Run() {
        if (!o_.log.empty() && !qb::Log::SetFile(o_.log)) return 2;
        auto resources = o_.resources.empty() ? DefaultResources() : std::filesystem::path(o_.resources);
        if (!std::filesystem::is_directory(resources)) {
            std::fprintf(stderr, "quobble: no resources folder at %s\n", resources.string().c_str());
            return 2;
        }
        qb::Resources::SetRoot(resources);
        qb::Audio::SetResourceRoot(resources);

        // The game cannot run without its configuration record; say which field is wrong before anything opens.
        std::string configError;
        if (!CheckGameConfig(configError)) {
            std::fprintf(stderr, "quobble: %s\n", configError.c_str());
            return 2;
        }
        if (!o_.script.empty()) {
            std::string error;
            if (!LoadScript(o_.script, steps_, error)) {
                std::fprintf(stderr, "quobble: %s\n", error.c_str());
                return 2;
            }
        }

        qb::Store::Open(o_.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o_.dataDir));
        qb::Random::Seed(
            o_.seed ? *o_.seed
                    : static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::optional<qb::DateTime> now;
        if (!o_.now.empty()) now = qb::DateTime::Parse(o_.now);
        if (o_.headless)
            qb::Clock::UseSimulated(now ? *now : qb::Clock::Now());
        else
            qb::Clock::UseReal(now);
        qb::Network::SetReachability(o_.offline ? qb::Reachability::NotReachable
                                                : qb::Reachability::ViaLocalAreaNetwork);
        qb::Http::SetBackend(std::make_unique<qb::CurlHttpBackend>());
        qb::RunSettings::leaderboardUrl = o_.leaderboardUrl;
        qb::RunSettings::ads = o_.ads;
        qb::AdNetwork::Set(std::make_unique<qb::LocalAdNetwork>(o_.ads));

        if (int code = OpenBackends(); code != 0) return code;

        qb::Engine engine;
        Wire(engine);
        int code = 0;
        try {
            engine.LoadScene(o_.scene);
            code = Loop(engine);
        } catch (const qb::LoadError& e) {
            std::fprintf(stderr, "quobble: %s\n", e.what());
            return 2;
        }
        if (!o_.screenshot.empty() && !renderer_->SavePng(o_.screenshot)) {
            std::fprintf(stderr, "quobble: cannot write %s\n", o_.screenshot.c_str());
            code = code ? code : 2;
        }
        if (o_.dumpState) PrintJson(qb::StateDump::Collect());
        if (o_.dumpStore) PrintJson(qb::Store::Dump());
        engine.Shutdown();
        return code;
    }

private:
    int OpenBackends() {
        bool scripted = o_.headless || !steps_.empty();
        if (o_.headless) {
            renderer_ = qb::Renderer::CreateHeadless(o_.width, o_.height);
            qb::Audio::SetBackend(std::make_unique<qb::SilentAudio>());
            qb::Input::SetScreenSize(o_.width, o_.height);
        } else {
            window_ = std::make_unique<qb::SdlWindow>();
            if (!window_->Open(o_.width, o_.height)) {
                std::fprintf(stderr, "quobble: cannot open a window (%s); run with --headless, or under xvfb-run\n",
                             window_->error().c_str());
                return 2;
            }
            renderer_ = qb::Renderer::CreateForWindow(window_->handle(), true);
            auto audio = qb::SdlAudio::Open();
            qb::Audio::SetBackend(std::move(audio));
        }
        if (!renderer_) {
            std::fprintf(stderr, "quobble: cannot create the renderer: %s\n", SDL_GetError());
            return 2;
        }
        renderer_->SetResourceRoot(qb::Resources::Root());
        if (scripted) {
            auto scriptedInput = std::make_unique<qb::ScriptedInput>();
            scripted_ = scriptedInput.get();
            input_ = std::move(scriptedInput);
        } else {
            input_ = std::make_unique<qb::SdlInput>(*window_);
        }
        return 0;
    }

    void Wire(qb::Engine& engine) {
        engine.pollInput = [this, &engine] {
            if (window_) window_->Refresh();
            if (window_ && scripted_) {
                // A scripted window still needs its events pumped to stay responsive and closable.
                SDL_Event e;
                while (SDL_PollEvent(&e))
                    if (e.type == SDL_QUIT) engine.RequestQuit();
            }
            input_->Advance();
            if (window_) {
                const auto& lb = window_->letterbox();
                renderer_->SetOutputRect(lb.x, lb.y, lb.width, lb.height);
                if (scripted_) qb::Input::SetScreenSize(lb.width, lb.height);
            }
            if (input_->quitRequested()) engine.RequestQuit();
            if (engine.scene())
                qb::UiInput::Process(*engine.scene(), qb::Input::screenWidth(), qb::Input::screenHeight());
        };
        engine.physics = [](qb::Scene& s) { qb::Physics::Step(s); };
        engine.advance = [](double dt) {
            if (qb::Clock::IsSimulated()) qb::Clock::Advance(dt);
            qb::Http::Poll();
            qb::AdNetwork::Get().Update(dt);
            qb::Audio::Update(dt);
        };
        engine.render = [this](qb::Scene& s) {
            // Headless frames nobody looks at are not drawn; the last one is, for --screenshot.
            if (!window_ && pendingShots_.empty() && !(lastFrame_ && !o_.screenshot.empty())) return;
            qb::SceneRenderer::Draw(s, *renderer_);
            for (auto& f : pendingShots_)
                if (!renderer_->SavePng(f)) qb::Log::Error("cannot write screenshot " + f);
            pendingShots_.clear();
            if (window_) renderer_->Present();
        };
    }

    // Carries out the script steps that are due; false (with the exit code set) when one cannot be.
    bool RunSteps(qb::Engine& engine, double now) {
        while (next_ < steps_.size() && steps_[next_].t <= now + 1e-9) {
            const ScriptStep& s = steps_[next_++];
            qb::Scene* scene = engine.scene();
            if (s.action == "click" || s.action == "type") {
                qb::SceneObject* o = scene ? FindControl(*scene, s.target) : nullptr;
                if (!o) {
                    std::string msg =
                        "script line " + std::to_string(s.line) + ": no active, interactable object '" + s.target + "'";
                    if (s.optional) {
                        qb::Log::Info(msg);
                        continue;
                    }
                    std::fprintf(stderr, "quobble: %s\n", msg.c_str());
                    exitCode_ = 3;
                    return false;
                }
                if (s.action == "click") {
                    scripted_->Tap(qb::View::ScreenPointOf(*o, qb::Input::screenWidth(), qb::Input::screenHeight()));
                } else if (auto* f = o->Get<qb::InputField>()) {
                    f->Focus();
                    f->SetText(s.text);
                    f->EndEdit();
                } else {
                    std::fprintf(stderr, "quobble: script line %d: '%s' is not a text field\n", s.line,
                                 s.target.c_str());
                    exitCode_ = 3;
                    return false;
                }
            } else if (s.action == "swipe") {
                using D = qb::SwipeDirection;
                scripted_->Swipe(s.dir == "up"     ? D::Up
                                 : s.dir == "down" ? D::Down
                                 : s.dir == "left" ? D::Left
                                                   : D::Right);
            } else if (s.action == "back") {
                scripted_->Back();
            } else if (s.action == "shot") {
                pendingShots_.push_back(s.file);
            } else if (s.action == "dump") {
                dumpAfterFrame_ = true;
            }
        }
        return true;
    }

    int Loop(qb::Engine& engine) {
        // Headless with no time limit: run until the script is done (and a moment more), or five seconds.
        double limit = o_.runFor ? *o_.runFor : (steps_.empty() ? 5.0 : steps_.back().t + 0.5);
        if (!o_.headless && !o_.runFor) limit = 1e300;
        double elapsed = 0;
        auto last = std::chrono::steady_clock::now();
        while (elapsed < limit - 1e-9) {
            if (!RunSteps(engine, elapsed)) return exitCode_;
            double dt = kHeadlessFrame;
            if (!o_.headless) {
                auto t = std::chrono::steady_clock::now();
                dt = std::min(0.1, std::chrono::duration<double>(t - last).count());
                last = t;
                if (dt <= 0) dt = 1e-4;
            }
            lastFrame_ = elapsed + dt >= limit - 1e-9;
            engine.Frame(dt);
            elapsed += dt;
            if (dumpAfterFrame_) {
                PrintJson(qb::StateDump::Collect());
                dumpAfterFrame_ = false;
            }
            if (engine.quitRequested()) break;
        }
        // Steps due exactly at the end still happen (a final dump or shot).
        if (!RunSteps(engine, elapsed)) return exitCode_;
        if (dumpAfterFrame_ || !pendingShots_.empty()) {
            lastFrame_ = true;
            engine.Frame(o_.headless ? kHeadlessFrame : 0.016);
        }
        if (dumpAfterFrame_) PrintJson(qb::StateDump::Collect());
        return 0;
    }

    const Options& o_;
    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    std::unique_ptr<qb::SdlWindow> window_;
    std::unique_ptr<qb::Renderer> renderer_;
    std::unique_ptr<qb::InputBackend> input_;
    qb::ScriptedInput* scripted_ = nullptr;
    std::vector<std::string> pendingShots_;
    bool dumpAfterFrame_ = false;
    bool lastFrame_ = false;
    int exitCode_ = 0;
};

}  // namespace

int RunApp(const Options& options) {
    return Runner(options).Run();
}

}  // namespace quobble
