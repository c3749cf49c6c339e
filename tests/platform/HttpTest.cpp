#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeHttp.h"
#include "net/Http.h"
#include "net/Network.h"

namespace qb {
namespace {

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto fake = std::make_unique<FakeHttpBackend>();
        // Kept before the move hands ownership to Http. The pointer is good only while this
        // backend stays installed, so it must not be used after SetBackend is called again.
        fake_ = fake.get();
        Http::SetBackend(std::move(fake));
    }
    void TearDown() override {
        Network::SetReachability(Reachability::ViaLocalAreaNetwork);
        Http::SetBackend(nullptr);
    }

    FakeHttpBackend* fake_ = nullptr;
};

TEST_F(HttpTest, FakeAnswersFromItsTableOnTheNextPoll) {
    fake_->Answer("http://lb/pipe-get/1", FakeHttpReply::Ok("1|Ann|30"));
    fake_->AnswerPrefix("http://lb/", FakeHttpReply::Ok("prefix"));
    fake_->AnswerPrefix("http://lb/add/", FakeHttpReply::Status(500, "boom"));
    fake_->AnswerPrefix("http://down/", FakeHttpReply::NetworkError("Failed to connect"));

    struct Case {
        std::string url;
        int status;
        std::string text;
        bool networkError, httpError;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"http://lb/pipe-get/1", 200, "1|Ann|30", false, false, ""},
        {"http://lb/pipe/", 200, "prefix", false, false, ""},
        {"http://lb/add/3/0/0/Ann", 500, "boom", false, true, "HTTP error 500"},
        {"http://down/x", 0, "", true, false, "Failed to connect"},
        {"http://elsewhere/", 404, "Not Found", false, true, "HTTP/1.1 404 Not Found"},
    };
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (const Case& c : cases)
        requests.push_back(Http::Get(c.url));
    for (const auto& request : requests)
        EXPECT_FALSE(request->IsDone());
    // One poll finishes the whole batch, since no latency is set.
    Http::Poll();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const HttpRequest& request = *requests[i];
        SCOPED_TRACE(c.url);
        EXPECT_TRUE(request.IsDone());
        EXPECT_EQ(request.Status(), c.status);
        EXPECT_EQ(request.Text(), c.text);
        EXPECT_EQ(request.IsNetworkError(), c.networkError);
        EXPECT_EQ(request.IsHttpError(), c.httpError);
        EXPECT_EQ(request.Error(), c.error);
    }
    std::vector<std::string> urls;
    for (const Case& c : cases)
        urls.push_back(c.url);
    // The backend records each address in the order it was asked for, including those that ended
    // in an error.
    EXPECT_EQ(fake_->RequestedUrls(), urls);
}

TEST_F(HttpTest, FakeLatencyKeepsRequestsRunningForSeveralPolls) {
    // A latency of 3 means the request is still running after two polls and ends on the third.
    fake_->SetLatency(3);
    fake_->Answer("http://lb/", FakeHttpReply::Ok("late"));
    const auto request = Http::Get("http://lb/");
    Http::Poll();
    Http::Poll();
    EXPECT_FALSE(request->IsDone());
    Http::Poll();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Text(), "late");
}

TEST_F(HttpTest, UnreachableNetworkFailsRequestsWithoutSendingThem) {
    Network::SetReachability(Reachability::NotReachable);
    EXPECT_EQ(Network::GetReachability(), Reachability::NotReachable);
    const auto request = Http::Get("http://lb/pipe-get/1");
    // Even a request that can't be sent reports its failure on the next poll, not inside Get, so
    // callers see the same sequence either way.
    EXPECT_FALSE(request->IsDone());
    Http::Poll();
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_FALSE(request->IsHttpError());
    EXPECT_EQ(request->Error(), "Cannot resolve destination host");
    EXPECT_TRUE(fake_->RequestedUrls().empty());
}

TEST_F(HttpTest, RequestsNobodyHoldsStillFinish) {
    fake_->Answer("http://lb/add/1/5/0/Ann", FakeHttpReply::Ok(""));
    // The returned pointer is dropped at once, so the request has to be kept going without its
    // caller.
    Http::Get("http://lb/add/1/5/0/Ann");
    Http::Poll();
    EXPECT_EQ(fake_->RequestedUrls().size(), 1u);
}

TEST_F(HttpTest, ReplacingTheBackendEndsItsRunningRequests) {
    const auto request = Http::Get("http://lb/pipe-get/1");
    Http::SetBackend(std::make_unique<FakeHttpBackend>());
    // No poll happens in between: the replacement itself ends the request, so nobody is left
    // waiting on a backend that is gone.
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_EQ(request->Error(), "Request aborted");
}

TEST(HttpEscapeTest, PercentEncodesAllButUnreservedCharacters) {
    struct Case {
        std::string text, escaped;
    };
    // Encoding works on bytes, so "ë" becomes its two UTF-8 bytes, %C3%AB. The last text needs its
    // length of 3 given, because a plain C string would end at the zero byte.
    const Case cases[] = {
        {"", ""},
        {"Ann", "Ann"},
        {"A-z_0.9~", "A-z_0.9~"},
        {"Ann Lee", "Ann%20Lee"},
        {"a|b/c?d&e=f+g%", "a%7Cb%2Fc%3Fd%26e%3Df%2Bg%25"},
        {"Zoë", "Zo%C3%AB"},
        {std::string("a\0b", 3), "a%00b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Http::Escape(c.text), c.escaped) << c.text;
}

TEST(NetworkTest, DefaultsToTheLocalNetworkAndKeepsWhatIsSet) {
    // Holds only if every earlier test in the process has restored the default, which is why the
    // last line here does so too.
    EXPECT_EQ(Network::GetReachability(), Reachability::ViaLocalAreaNetwork);
    Network::SetReachability(Reachability::ViaCarrierData);
    EXPECT_EQ(Network::GetReachability(), Reachability::ViaCarrierData);
    Network::SetReachability(Reachability::ViaLocalAreaNetwork);
}

}  // namespace
}  // namespace qb
