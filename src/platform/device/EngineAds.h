#pragma once

#include <functional>
#include <memory>

namespace qb {

// How a shown video ended.
enum class AdShowResult { Finished, Skipped };

// The engine's own rewarded-video service, beside the SDK-shaped AdNetwork: no ad objects, just "is a video ready"
// and "show one, tell me how it ended". Show is false when nothing could be shown (onEnd is then never called);
// otherwise onEnd runs once, on the main thread, from Update. Without a service installed the engine has none:
// enabled() is false and nothing is ever ready.
class EngineAds {
public:
    virtual ~EngineAds() = default;
    virtual bool enabled() const { return true; }
    virtual bool IsReady() const = 0;
    virtual bool Show(std::function<void(AdShowResult)> onEnd) = 0;
    // Once a frame with its real seconds.
    virtual void Update(double /*dt*/) {}

    static EngineAds& Get();
    static void Set(std::unique_ptr<EngineAds> service);
};

}  // namespace qb
