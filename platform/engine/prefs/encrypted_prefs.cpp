/*
 * Keeps integers and texts in memory and mirrors them to one sealed file. Construction clears old
 * temporary files, reads the file within a size bound, derives the key from the salt found there
 * or from a new one, then opens and decodes the content. Reads answer from the in-memory maps
 * under the mutex. A change is merged into a copy, encoded as JSON, sealed and written, and the
 * copy replaces the live values after the write succeeds. Helpers report trouble by throwing;
 * loading turns that into a file set aside, and setting turns it into a logged false.
 */
#include "platform/engine/prefs/encrypted_prefs.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/core/log.h"
#include "platform/engine/prefs/atomic_file.h"
#include "platform/engine/prefs/damaged_copy.h"
#include "platform/engine/prefs/data_folder.h"

namespace vorra {
namespace {

using nlohmann::json;

// The sealed content is a JSON document: {"int":{"jokers":3},"text":{"credited":"..."}}.
constexpr std::string_view kIntSection = "int";
constexpr std::string_view kTextSection = "text";

[[noreturn]] void Unreadable(std::string_view what) {
    std::string reason = "its content is not readable: ";
    reason += what;
    throw SealError(reason);
}

// Null means the section is absent, which Decode takes as empty; a section of another JSON type
// throws. The pointer refers into document, so it must not outlive it.
const json* Section(const json& document, std::string_view name) {
    const auto found = document.find(name);
    if (found == document.end()) {
        return nullptr;
    }
    if (!found->is_object()) {
        Unreadable("a section is not an object");
    }
    return &*found;
}

bool IsInt32(const json& value) {
    // The parser stores a non-negative integer as unsigned, and this test comes first because
    // get<int64_t> on a value above the int64 range would wrap: 18446744073709551615 would turn
    // into -1 and pass the signed range check.
    if (value.is_number_unsigned()) {
        return value.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()};
    }
    return value.is_number_integer() &&
           value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
           value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
}

EncryptedPrefs::Values Decode(const std::string& content) {
    const json document = json::parse(content, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        Unreadable("not a JSON object");
    }
    EncryptedPrefs::Values values;
    // A value of the wrong type rejects the whole document: the throw drops the partly filled
    // values, so Load never keeps half a file.
    if (const json* ints = Section(document, kIntSection)) {
        for (const auto& [key, value] : ints->items()) {
            if (!IsInt32(value)) {
                Unreadable("an integer is not a 32-bit integer");
            }
            values.ints.emplace(key, value.get<int32_t>());
        }
    }
    if (const json* texts = Section(document, kTextSection)) {
        for (const auto& [key, value] : texts->items()) {
            if (!value.is_string()) {
                Unreadable("a text is not a string");
            }
            values.texts.emplace(key, value.get<std::string>());
        }
    }
    return values;
}

// Throws json::type_error when a key or text is not UTF-8.
std::string Encode(const EncryptedPrefs::Values& values) {
    json document = {{kIntSection, json::object()}, {kTextSection, json::object()}};
    json& ints = document[kIntSection];
    for (const auto& [key, value] : values.ints) {
        ints[key] = value;
    }
    json& texts = document[kTextSection];
    for (const auto& [key, value] : values.texts) {
        texts[key] = value;
    }
    // An indent of -1 puts the document on one line. The strict handler makes invalid UTF-8 throw,
    // which WriteLocked reports as a refused change, instead of storing an altered text.
    return document.dump(-1, ' ', false, json::error_handler_t::strict);
}

// The file's bytes, or none when there is no file. Throws SealError when it cannot be a
// sealed file of this store: not a regular file, too large, unreadable.
std::optional<std::string> ReadBounded(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    // The type is tested before the error code, because a missing file can set the error as well
    // and is an ordinary empty store, not damage.
    if (status.type() == std::filesystem::file_type::not_found) {
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        std::string reason = error ? "cannot look at it: " : "it is not a regular file";
        reason += error ? error.message() : "";
        throw SealError(reason);
    }
    const uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        std::string reason = "cannot read its size: ";
        reason += error.message();
        throw SealError(reason);
    }
    if (size > EncryptedPrefs::kMaxFileSize) {
        std::string reason = "it has ";
        reason += std::to_string(size);
        reason += " bytes, more than the ";
        reason += std::to_string(EncryptedPrefs::kMaxFileSize);
        reason += " it may have";
        throw SealError(reason);
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Catches a file that could not be opened. An empty file does not end up here: copying zero
    // characters sets the fail bit of bytes, not of in, and an empty string is returned.
    if (!in) {
        throw SealError("cannot read it");
    }
    return bytes.str();
}

// "the integer "jokers"" for one value, "3 values" for several.
std::string Describe(const EncryptedPrefs::Values& values) {
    std::string what;
    const size_t count = values.ints.size() + values.texts.size();
    if (count != 1) {
        what = std::to_string(count);
        what += " values";
        return what;
    }
    what = values.ints.empty() ? "the text \"" : "the integer \"";
    what += values.ints.empty() ? values.texts.begin()->first : values.ints.begin()->first;
    what += '"';
    return what;
}

// Why these values cannot be stored whatever else the store holds; empty when they can.
std::string Refusal(const EncryptedPrefs::Values& values) {
    std::string refusal;
    // Keeps the first refusal found, so a later long key does not replace it. Lengths are in
    // bytes, not characters: a key of 256 bytes passes and one of 257 is refused.
    const auto checkKey = [&](const std::string& key) {
        if (refusal.empty() && key.size() > EncryptedPrefs::kMaxKeyLength) {
            refusal = "a key has ";
            refusal += std::to_string(key.size());
            refusal += " bytes, more than the ";
            refusal += std::to_string(EncryptedPrefs::kMaxKeyLength);
            refusal += " a key may have";
        }
    };
    for (const auto& [key, value] : values.ints) {
        checkKey(key);
    }
    for (const auto& [key, value] : values.texts) {
        checkKey(key);
        if (refusal.empty() && value.size() > EncryptedPrefs::kMaxTextLength) {
            refusal = "the text has ";
            refusal += std::to_string(value.size());
            refusal += " bytes, more than the ";
            refusal += std::to_string(EncryptedPrefs::kMaxTextLength);
            refusal += " a text may have";
        }
    }
    return refusal;
}

// Sets each value of `from` in `into`; answers whether anything changed.
template <typename Map>
bool Merge(Map& into, const Map& from) {
    bool changed = false;
    for (const auto& [key, value] : from) {
        // try_emplace leaves an existing entry alone and returns it, so one lookup serves both
        // cases: a new key counts as a change, and an old key counts if its value differs. Setting
        // 3 over 3 reports no change.
        const auto [at, added] = into.try_emplace(key, value);
        if (!added && at->second != value) {
            at->second = value;
            changed = true;
        }
        changed = changed || added;
    }
    return changed;
}

}  // namespace

EncryptedPrefs::EncryptedPrefs(std::filesystem::path file, std::string_view passPhrase)
    : file_(std::move(file)) {
    // A write killed before its rename leaves its temporary file behind (see atomic_file.h).
    const int removed = RemoveStaleTemporaryFiles(file_, std::chrono::hours(1));
    if (removed > 0) {
        std::string message = "Removed ";
        message += std::to_string(removed);
        message += " leftover temporary file(s) beside ";
        message += file_.string();
        Log::Info(message);
    }
    Load(passPhrase);
}

EncryptedPrefs::~EncryptedPrefs() = default;

std::filesystem::path EncryptedPrefs::DefaultFile() {
    return UseDataFolder() / kFileName;
}

// Derives the key once: with the file's salt when the file has a header of this format, with a
// new salt otherwise (the next write starts a new file with it). Runs in the constructor, so
// no other thread can see the store yet.
void EncryptedPrefs::Load(std::string_view passPhrase) {
    std::string damage;
    std::optional<std::string> bytes;
    std::optional<Salt> salt;
    // A missing file leaves bytes, salt and damage empty: the store starts empty with a new salt
    // and nothing is moved. A SealError leaves salt empty too, but fills damage, which is what
    // triggers SetAside below.
    try {
        bytes = ReadBounded(file_);
        if (bytes) {
            salt = HeaderSalt(*bytes);
        }
    } catch (const SealError& error) {
        damage = error.what();
    }
    // Stands outside the try blocks, so a failure to make the key leaves the constructor instead
    // of marking the file as damaged and moving it.
    key_.emplace(passPhrase, salt ? *salt : RandomSalt());
    if (salt) {
        std::string content;
        try {
            content = key_->Open(*bytes);
            values_ = Decode(content);
        } catch (const SealError& error) {
            damage = error.what();
        } catch (const json::exception& error) {
            damage = "its content is not readable: ";
            damage += error.what();
        }
        // Placed after the handlers so that the decrypted text is wiped on success and on the
        // caught failures alike.
        Wipe(content);
    }
    if (!damage.empty()) {
        SetAside(damage);
    }
}

// Called from Load during construction, which is why damagedInPlace_ is set without the mutex.
// Either the file moves, or the flag stops WriteLocked from writing over it.
void EncryptedPrefs::SetAside(const std::string& reason) {
    std::string message = "Encrypted preferences file ";
    message += file_.string();
    message += " does not open (";
    message += reason;
    try {
        const std::filesystem::path aside = MoveAside(file_);
        message += "); moved it to ";
        message += aside.string();
        message += " and starting with the defaults";
    } catch (const std::exception& error) {
        damagedInPlace_ = true;
        message += ") and cannot be moved aside (";
        message += error.what();
        message += "); starting with the defaults, and nothing is written until it is moved";
    }
    Log::Warning(message);
}

int32_t EncryptedPrefs::GetInt(std::string_view key, int32_t defaultValue) const {
    const std::lock_guard lock(mutex_);
    const auto found = values_.ints.find(key);
    return found != values_.ints.end() ? found->second : defaultValue;
}

std::string EncryptedPrefs::GetString(std::string_view key, const std::string& defaultValue) const {
    const std::lock_guard lock(mutex_);
    const auto found = values_.texts.find(key);
    return found != values_.texts.end() ? found->second : defaultValue;
}

bool EncryptedPrefs::SetInt(std::string_view key, int32_t value) {
    Values values;
    values.ints.emplace(key, value);
    return Set(values);
}

bool EncryptedPrefs::SetString(std::string_view key, std::string value) {
    Values values;
    values.texts.emplace(key, std::move(value));
    return Set(values);
}

// Takes the new values through Refusal, Merge and WriteLocked; a refusal or a std::exception ends
// in one log line and false. The mutex is held through the disk write, so writes land in order and
// readers wait meanwhile, but it is released before the logging.
bool EncryptedPrefs::Set(const Values& values) {
    std::string failure = Refusal(values);
    if (failure.empty()) {
        try {
            const std::lock_guard lock(mutex_);
            // The change is made on a copy. If encoding, sealing or writing throws, the copy is
            // dropped and values_ still holds the old values.
            Values next = values_;
            // The two merges are separate statements: joined in one || expression, a changed
            // integer would skip the texts.
            const bool intsChanged = Merge(next.ints, values.ints);
            const bool textsChanged = Merge(next.texts, values.texts);
            if (!intsChanged && !textsChanged) {
                return true;
            }
            WriteLocked(next);
            values_ = std::move(next);
            return true;
        } catch (const std::exception& error) {
            failure = error.what();
        }
    }
    std::string message = "Encrypted preferences: cannot set ";
    message += Describe(values);
    message += " (";
    message += failure;
    message += "); the old values stay";
    Log::Error(message);
    return false;
}

// The caller holds mutex_. Failure is reported by throwing, and Set turns it into false; values_
// is not touched here.
void EncryptedPrefs::WriteLocked(const Values& values) {
    // The damaged file must be out of the way before the atomic write replaces it, else its bytes
    // would be lost. The flag is cleared after the move succeeds, so a failed move is tried again
    // at the next change.
    if (damagedInPlace_) {
        std::filesystem::path aside;
        try {
            aside = MoveAside(file_);
        } catch (const std::exception& error) {
            std::string reason = "the file that did not open cannot be moved aside: ";
            reason += error.what();
            throw std::runtime_error(reason);
        }
        damagedInPlace_ = false;
        std::string message = "Encrypted preferences file ";
        message += file_.string();
        message += " that did not open is now moved to ";
        message += aside.string();
        Log::Info(message);
    }
    std::string content;
    try {
        content = Encode(values);
    } catch (const json::type_error&) {
        throw std::runtime_error("a key or text is not UTF-8");
    }
    const std::string sealed = key_->Seal(content);
    Wipe(content);
    // Measured on the sealed bytes, since ReadBounded applies the same limit to the file as it
    // lies on disk; a larger file would be refused at the next start.
    if (sealed.size() > kMaxFileSize) {
        std::string reason = "the file would have ";
        reason += std::to_string(sealed.size());
        reason += " bytes, more than the ";
        reason += std::to_string(kMaxFileSize);
        reason += " it may have";
        throw std::runtime_error(reason);
    }
    WriteFileAtomically(file_, sealed);
}

}  // namespace vorra
