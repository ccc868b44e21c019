/*
 * Reads form fields out of requests and builds the short replies that handlers give. A body is
 * parsed only after its content type has been checked, while a query string is parsed as it is;
 * both end up in FormFields, which is then asked for one field at a time. The replies are plain
 * values, left for the caller to send.
 */
#include "tools/vorra-services/form_request.h"

#include <algorithm>
#include <cctype>

#include "tools/vorra-services/http/url_coding.h"

namespace vorra::services {

namespace {

constexpr const char* kText = "text/plain; charset=utf-8";
constexpr std::string_view kFormType = "application/x-www-form-urlencoded";

bool IsFormType(std::string_view contentType) {
    if (contentType.size() < kFormType.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kFormType.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(contentType[i])) != kFormType[i]) {
            return false;
        }
    }
    // The type must end here, so a longer name that merely begins with it is refused, while
    // "...urlencoded; charset=utf-8" passes.
    const std::string_view rest = contentType.substr(kFormType.size());
    return rest.empty() || rest.front() == ';' || rest.front() == ' ';
}

}  // namespace

http::HttpResponse Refuse(int status, const std::string& message) {
    http::HttpResponse response;
    response.status = status;
    response.SetContent(message + "\n", kText);
    return response;
}

http::HttpResponse JsonReply(std::string json) {
    http::HttpResponse response;
    response.SetHeader("Cache-Control", "no-store");
    response.SetContent(std::move(json), "application/json");
    return response;
}

std::optional<std::string> FormFields::Once(std::string_view name) const {
    const auto named = [name](const auto& field) { return field.first == name; };
    // A repeated field is refused instead of one value being picked; a single field with an empty
    // value still counts as given.
    if (std::count_if(fields_.begin(), fields_.end(), named) != 1) {
        return std::nullopt;
    }
    return std::find_if(fields_.begin(), fields_.end(), named)->second;
}

std::optional<FormFields> BodyForm(const http::HttpRequest& request) {
    // A request without a Content-Type is treated as having an empty one, which is no form.
    if (!IsFormType(request.Header("Content-Type").value_or(""))) {
        return std::nullopt;
    }
    return FormFields(http::ParseFormFields(request.body));
}

FormFields QueryFields(const http::HttpRequest& request) {
    return FormFields(http::ParseFormFields(request.query));
}

}  // namespace vorra::services
