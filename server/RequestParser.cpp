#include "RequestParser.h"

#include <boost/beast/http/error.hpp>

#include <charconv>

namespace lb {

namespace http = boost::beast::http;

RequestParser::RequestParser(std::uint32_t headerBytes, std::size_t headerFields, std::uint64_t bodyBytes,
                             std::uint64_t uploadBytes, TakesUpload takesUpload, UploadRoom* room)
    : maxFields_(headerFields), uploadBytes_(uploadBytes), takesUpload_(std::move(takesUpload)), room_(room) {
    header_limit(headerBytes);
    body_limit(bodyBytes);
}

void RequestParser::on_request_impl(http::verb, string_view method, string_view target, int version, error_code&) {
    startLineRead_ = true;
    version_ = static_cast<unsigned>(version);
    method_.assign(method.data(), method.size());
    target_.assign(target.data(), target.size());
    // Known before the body's length is checked against the limit.
    if (takesUpload_ && takesUpload_(method_, target_)) {
        keepBody_ = true;
        body_limit(uploadBytes_);
    }
}

void RequestParser::on_response_impl(int, string_view, int, error_code& ec) {
    ec = http::error::bad_version;  // a request parser never sees a status line
}

void RequestParser::on_field_impl(http::field name, string_view, string_view value, error_code& ec) {
    if (++fields_ > maxFields_) {
        tooManyFields_ = true;
        ec = http::error::header_limit;
        return;
    }
    if (name == http::field::origin) origin_.assign(value.data(), value.size());
    if (name == http::field::accept_encoding) acceptEncoding_.assign(value.data(), value.size());
    // The parser checks the field itself (and refuses a bad one); this is the number it will hold.
    if (name == http::field::content_length)
        std::from_chars(value.data(), value.data() + value.size(), declaredLength_);
    if (name == http::field::access_control_request_method) requestedMethod_.assign(value.data(), value.size());
}

void RequestParser::on_header_impl(error_code& ec) {
    // The room is taken as soon as the length is known, before any of the body is waited for.
    if (!keepBody_ || !room_) return;
    // A body in chunks may grow to the whole limit.
    const std::uint64_t bytes = chunked() ? uploadBytes_ : declaredLength_;
    if (bytes == 0) return;
    if (!room_->Take(bytes)) {
        noRoom_ = true;
        ec = http::error::body_limit;
        return;
    }
    reserved_ = bytes;
}

RequestParser::~RequestParser() {
    ReleaseRoom();
}

void RequestParser::ReleaseRoom() {
    if (reserved_ > 0) room_->Give(reserved_);
    reserved_ = 0;
}

void RequestParser::on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) {}

std::size_t RequestParser::on_body_impl(string_view body, error_code&) {
    if (keepBody_) body_.append(body.data(), body.size());
    return body.size();
}

void RequestParser::on_chunk_header_impl(std::uint64_t, string_view, error_code&) {}

std::size_t RequestParser::on_chunk_body_impl(std::uint64_t, string_view body, error_code&) {
    if (keepBody_) body_.append(body.data(), body.size());
    return body.size();
}

void RequestParser::on_finish_impl(error_code&) {}

}  // namespace lb
