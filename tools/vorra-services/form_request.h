#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/vorra-services/http/http_message.h"

namespace vorra::services {

// A short text/plain error reply: the message and a line end.
http::HttpResponse Refuse(int status, const std::string& message);

// A 200 reply of JSON that no cache keeps.
http::HttpResponse JsonReply(std::string json);

// The fields of an HTML form, as a request carries them.
class FormFields {
  public:
    explicit FormFields(std::vector<std::pair<std::string, std::string>> fields)
        : fields_(std::move(fields)) {}

    // The value of a field given exactly once; nullopt when it is missing or repeated.
    std::optional<std::string> Once(std::string_view name) const;

  private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

// The fields of the request's body when it is an HTML form (application/x-www-form-urlencoded,
// in any case, with or without parameters); nullopt for any other body. The query string is
// never read: a link must not act for a client.
std::optional<FormFields> BodyForm(const http::HttpRequest& request);

// The fields of the request's query string.
FormFields QueryFields(const http::HttpRequest& request);

}  // namespace vorra::services
