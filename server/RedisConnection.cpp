/*
 * Carries commands to Redis through hiredis and hands the replies back as owning pointers. A
 * single Run is a Pipeline of one, so queueing, reading and error handling live in one place.
 * Failures of the link go through Fail, which makes the object refuse later work, while an error
 * reply from the server only throws, since the stream is still in step.
 */
#include "RedisConnection.h"

#include <hiredis/hiredis.h>

#include "LeaderboardStore.h"

namespace lb {

namespace {

constexpr timeval kConnectTimeout{2, 0};
constexpr timeval kCommandTimeout{5, 0};

}  // namespace

void RedisConnection::FreeReply::operator()(redisReply* reply) const {
    freeReplyObject(reply);
}

RedisConnection::RedisConnection(const std::string& host, int port) {
    context_ = redisConnectWithTimeout(host.c_str(), port, kConnectTimeout);
    if (!context_ || context_->err) {
        const std::string reason = context_ ? context_->errstr : "no memory";
        // The reason is copied out first, because errstr lives inside the context freed here.
        redisFree(context_);
        context_ = nullptr;
        throw StoreError("cannot reach Redis at " + host + ":" + std::to_string(port) + ": " + reason);
    }
    redisSetTimeout(context_, kCommandTimeout);
}

RedisConnection::~RedisConnection() {
    redisFree(context_);
}

void RedisConnection::Fail(const std::string& what) {
    broken_ = true;
    throw StoreError("Redis: " + what);
}

RedisConnection::Reply RedisConnection::Run(const Command& command) {
    auto replies = Pipeline({command});
    return std::move(replies.front());
}

std::vector<RedisConnection::Reply> RedisConnection::Pipeline(const std::vector<Command>& commands) {
    // After a broken link it is unknown which reply comes next, so nothing more is sent.
    if (broken_) Fail("connection already failed");
    for (const auto& command : commands) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const auto& arg : command) {
            // These pointers borrow from the command; hiredis copies the bytes into its output
            // buffer when appending, so they need to live only that long.
            argv.push_back(arg.data());
            lengths.push_back(arg.size());
        }
        if (redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()) != REDIS_OK)
            Fail(context_->errstr);
    }
    std::vector<Reply> replies;
    std::string error;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        void* raw = nullptr;
        // The first call also flushes the queued commands.
        if (redisGetReply(context_, &raw) != REDIS_OK || !raw) Fail(context_->errstr);
        Reply reply(static_cast<redisReply*>(raw));
        // Read every reply before failing, so the connection stays in step for the next caller.
        if (reply->type == REDIS_REPLY_ERROR && error.empty()) error = std::string(reply->str, reply->len);
        replies.push_back(std::move(reply));
    }
    if (!error.empty()) throw StoreError("Redis: " + error);
    return replies;
}

}  // namespace lb
