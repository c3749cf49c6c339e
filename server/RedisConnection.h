#pragma once

#include <memory>
#include <string>
#include <vector>

struct redisContext;
struct redisReply;

namespace lb {

// One blocking connection to a Redis server. Commands go as argument vectors, so every value is sent as bytes and
// nothing in it is ever read as command syntax. A failure throws StoreError and marks the connection broken.
class RedisConnection {
public:
    struct FreeReply {
        void operator()(redisReply* reply) const;
    };
    using Reply = std::unique_ptr<redisReply, FreeReply>;
    using Command = std::vector<std::string>;

    // Connects with a short time-out; throws StoreError when the server cannot be reached.
    RedisConnection(const std::string& host, int port);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    Reply Run(const Command& command);
    // Sends all commands at once and reads their replies in order: one round trip.
    std::vector<Reply> Pipeline(const std::vector<Command>& commands);

    bool broken() const { return broken_; }

private:
    [[noreturn]] void Fail(const std::string& what);

    redisContext* context_ = nullptr;
    bool broken_ = false;
};

}  // namespace lb
