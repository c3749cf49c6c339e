#pragma once

#include <boost/beast/http/basic_parser.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "UploadRoom.h"

namespace lb {

// Reads one request's head and passes over its body: a GET needs no body, so none is kept, but the body of an
// upload the host takes (`takesUpload` says which, from the request line) is kept up to its own larger limit.
// Bounds the number of header fields (the parser's own header limit bounds their bytes) and notes what the answer
// needs.
class RequestParser final : public boost::beast::http::basic_parser<true> {
public:
    using error_code = boost::beast::error_code;
    using string_view = boost::beast::string_view;

    using TakesUpload = std::function<bool(std::string_view method, std::string_view target)>;
    // An upload's body is kept only while `room` has space for it (its length, or the whole upload limit when it
    // comes in chunks), reserved until the parser goes.
    RequestParser(std::uint32_t headerBytes, std::size_t headerFields, std::uint64_t bodyBytes,
                  std::uint64_t uploadBytes = 0, TakesUpload takesUpload = {}, UploadRoom* room = nullptr);
    ~RequestParser() override;
    RequestParser(const RequestParser&) = delete;
    RequestParser& operator=(const RequestParser&) = delete;

    bool startLineRead() const { return startLineRead_; }
    bool tooManyFields() const { return tooManyFields_; }
    // The upload was refused for want of room (the error is the body limit's).
    bool noRoom() const { return noRoom_; }
    unsigned version() const { return version_; }  // 11 for HTTP/1.1
    const std::string& method() const { return method_; }
    const std::string& target() const { return target_; }
    const std::string& origin() const { return origin_; }
    const std::string& acceptEncoding() const { return acceptEncoding_; }
    // Preflight requests name the method they want to use.
    const std::string& requestedMethod() const { return requestedMethod_; }
    // An upload's body; empty for every other request.
    std::string& body() { return body_; }
    // Gives the upload's room back once its request is answered (else the parser does when it goes).
    void ReleaseRoom();

private:
    void on_request_impl(boost::beast::http::verb verb, string_view method, string_view target, int version,
                         error_code& ec) override;
    void on_response_impl(int status, string_view reason, int version, error_code& ec) override;
    void on_field_impl(boost::beast::http::field name, string_view nameText, string_view value,
                       error_code& ec) override;
    void on_header_impl(error_code& ec) override;
    void on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code& ec) override;
    std::size_t on_body_impl(string_view body, error_code& ec) override;
    void on_chunk_header_impl(std::uint64_t size, string_view extensions, error_code& ec) override;
    std::size_t on_chunk_body_impl(std::uint64_t remain, string_view body, error_code& ec) override;
    void on_finish_impl(error_code& ec) override;

    std::size_t maxFields_;
    std::uint64_t uploadBytes_;
    TakesUpload takesUpload_;
    UploadRoom* room_;
    std::uint64_t reserved_ = 0;
    std::uint64_t declaredLength_ = 0;  // its Content-Length
    bool noRoom_ = false;
    bool keepBody_ = false;
    std::string body_;
    std::size_t fields_ = 0;
    bool startLineRead_ = false;
    bool tooManyFields_ = false;
    unsigned version_ = 11;
    std::string method_, target_, origin_, requestedMethod_, acceptEncoding_;
};

}  // namespace lb
