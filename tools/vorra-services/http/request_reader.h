#pragma once

#include <cstddef>
#include <string>

#include "tools/vorra-services/http/http_message.h"

namespace vorra::services::http {

struct RequestLimits {
    // The request line: method, target and version.
    std::size_t maxLineBytes = 8 * 1024;
    // The header fields after the request line, together.
    std::size_t maxHeaderBytes = 8 * 1024;
    std::size_t maxHeaderCount = 64;
    std::size_t maxBodyBytes = 4 * 1024;
};

// Why a request is answered without being handled; the connection ends after the answer.
struct Refusal {
    int status = 400;
    std::string message;
};

// Reads HTTP/1.x requests from the bytes of one connection, one after another, with every
// length bounded before it is held: a head too long, too many fields, a body over the limit
// or of no declared length, an encoded body (it could expand without bound when decoded)
// are refused as soon as they show, before the rest is read.
class RequestReader {
  public:
    enum class Step { NeedMore, Complete, Refused };

    explicit RequestReader(RequestLimits limits) : limits_(limits) {}

    // Takes what it needs from the front of `input`; bytes of a following request stay there.
    Step Read(std::string& input);

    // After Complete: the request, and the reader is ready for the next one.
    HttpRequest TakeRequest();
    // After Refused.
    const Refusal& refusal() const { return refusal_; }
    // Whether any byte of the current request has come (blank lines before it excepted).
    bool Started() const { return phase_ != Phase::Head || !head_.empty(); }
    // True once, when a complete head asked to be told to go on before sending its body.
    bool TakeContinueRequest();
    // The request so far, for a log line about a refused one (method and path when known).
    const HttpRequest& partial() const { return request_; }

  private:
    enum class Phase { Head, Body };

    Step Refuse(int status, std::string message);
    Step ParseHead();
    bool ParseRequestLine(std::string_view line);
    Step CheckFraming();

    RequestLimits limits_;
    Phase phase_ = Phase::Head;
    std::string head_;
    std::size_t bodyLength_ = 0;
    bool continueRequested_ = false;
    HttpRequest request_;
    Refusal refusal_;
};

}  // namespace vorra::services::http
