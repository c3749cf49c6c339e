// The web backends that the browser session does not reach (the game makes no web request and schedules no
// notification yet), checked in the browser itself: tests/web/backends.html runs this module, which prints one line
// per check and "web backends: N passed, M failed" at the end.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "WebHttpBackend.h"
#include "WebNotifications.h"
#include "device/Notifications.h"
#include "net/Http.h"
#include "storage/Store.h"
#include "time/DateTime.h"

namespace {

int passed = 0, failed = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    // The conditional yields the counter itself, not a copy, so the increment lands on whichever
    // one was chosen.
    ++(ok ? passed : failed);
}

void Notifications() {
    qb::Store::OpenInMemory();
    const qb::DateTime when = *qb::DateTime::Parse("2026-12-24 18:30:00");
    {
        // The block ends the service's life before the store is read, so what is found there was
        // written by the service and not held in its memory.
        qb::WebNotifications service;
        service.RegisterChannel({"reminders", "Reminders", "Come back", 4});
        service.Send({"Quobble", "Your gift is ready", "icon_small", "icon_large", when, "reminders"});
        service.Send({"Quobble", "Drive again", "", "", when, "reminders"});
    }
    // With exceptions turned off, text that cannot be parsed gives a discarded value. The check
    // below tests for that first, before it looks inside.
    const auto stored = nlohmann::json::parse(qb::Store::GetString(qb::WebNotifications::kKey), nullptr, false);
    Check(!stored.is_discarded() && stored["channels"].size() == 1 && stored["pending"].size() == 2,
          "notifications are kept in the store as one record: " + qb::Store::GetString(qb::WebNotifications::kKey));
    {
        qb::WebNotifications service;
        const std::vector<qb::Notification> pending = service.Pending();
        Check(pending.size() == 2 && pending[0].text == "Your gift is ready" && pending[0].fireTime == when &&
                  pending[0].largeIcon == "icon_large" && pending[1].channel == "reminders",
              "a new service reads the pending notifications back from the store");
        service.CancelAll();
    }
    // Another new service is asked, so an empty list means that the cancellation reached the store
    // too.
    Check(qb::WebNotifications().Pending().empty(), "cancelled notifications stay cancelled");
    qb::Store::SetString(qb::WebNotifications::kKey, "not json");
    Check(qb::WebNotifications().Pending().empty(), "an unreadable record starts with no notifications");
}

struct Requests {
    std::shared_ptr<qb::HttpRequest> page, missing, unreachable;
    int frames = 0;
};
// Kept at namespace scope because the frame callback takes no arguments and goes on running after
// main has returned.
Requests requests;

void Finish() {
    const auto& page = *requests.page;
    // Besides the status, the title is looked for, which shows that the body arrived and belongs
    // to the expected page.
    Check(
        page.Status() == 200 && !page.IsHttpError() && page.Text().find("<title>Quobble</title>") != std::string::npos,
        "a GET of the page answers 200 with its text (status " + std::to_string(page.Status()) + ")");
    const auto& missing = *requests.missing;
    Check(missing.Status() == 404 && missing.IsHttpError() && !missing.IsNetworkError() &&
              missing.Error().find("404") != std::string::npos && missing.Text() == "no such file\n",
          "a missing file is an HTTP error with its status line and body (" + missing.Error() + ")");
    const auto& unreachable = *requests.unreachable;
    // A result of 0 from find means that the message begins with these words, not merely that it
    // contains them.
    Check(unreachable.IsNetworkError() && unreachable.Error().find("Cannot reach") == 0,
          "a closed port is a network error (" + unreachable.Error() + ")");
    std::printf("web backends: %d passed, %d failed\n", passed, failed);
    // Stops further calls of Frame, so the checks and the summary line are printed once.
    emscripten_cancel_main_loop();
}

void Frame() {
    // Polling comes before the completion test, so a request that finishes in this poll is noticed
    // in the same frame.
    qb::Http::Poll();
    ++requests.frames;
    const bool done = requests.page->IsDone() && requests.missing->IsDone() && requests.unreachable->IsDone();
    // The limit is 2400 frames, which is 40 s at 60 frames a second. When it is passed the first
    // check fails, but Finish still runs, so the summary line appears either way.
    if (done || requests.frames > 60 * 40) {
        Check(done, "every request ended within 40 s");
        Finish();
    }
}

}  // namespace

int main() {
    Notifications();
    // The backend has to be in place before the first Get below. The two relative addresses are
    // resolved against the page that runs the module.
    qb::Http::SetBackend(std::make_unique<qb::WebHttpBackend>());
    requests.page = qb::Http::Get("../web/index.html");
    requests.missing = qb::Http::Get("no-such-file");
    requests.unreachable = qb::Http::Get("http://127.0.0.1:9/");
    // A browser request completes only after control returns to the event loop, so neither can be
    // done yet at this point.
    Check(!requests.page->IsDone() && !requests.missing->IsDone(), "requests are still running when Get returns");
    // A rate of 0 ties Frame to the browser's own animation frames, and false lets this call
    // return, so main ends while the loop carries on.
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
