/*
 * Holds typed preferences in memory and writes them as one JSON document, from a background thread
 * or from a caller that flushes. Setters check a value, predict the file size from running totals
 * and mark the store changed; that raises a version number and starts the writer thread on first
 * need. A write copies the slots under the mutex, then encodes and stores them with the mutex
 * released, while a flag keeps other writes out. One condition variable connects changes, finished
 * writes, flushes and shutdown. Loading fills the same slots and totals, and tries to move a
 * damaged file aside.
 */
#include "platform/engine/prefs/preferences_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include "platform/core/log.h"
#include "platform/engine/prefs/atomic_file.h"
#include "platform/engine/prefs/damaged_copy.h"
#include "platform/engine/prefs/data_folder.h"

namespace vorra {
namespace {

using nlohmann::json;

// The file keeps one section per value type, so that one key can hold several types. The
// sections are written in this order; the index is the slot's item index.
constexpr size_t kFloatSection = 0;
constexpr size_t kIntSection = 1;
constexpr size_t kTextSection = 2;
constexpr std::array<std::string_view, 3> kSectionNames = {"float", "int", "text"};

[[noreturn]] void Damaged(const std::string& reason) {
    throw PreferencesError(reason);
}

const json* Section(const json& document, std::string_view name) {
    const auto found = document.find(name);
    if (found == document.end()) {
        return nullptr;
    }
    if (!found->is_object()) {
        Damaged("the section \"" + std::string(name) + "\" is not an object");
    }
    return &*found;
}

PreferencesStore::Entries ParseDocument(const std::string& text) {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::exception& error) {
        Damaged(std::string("not JSON: ") + error.what());
    }
    if (!document.is_object()) {
        Damaged("the top level is not an object");
    }
    PreferencesStore::Entries entries;
    if (const json* ints = Section(document, kSectionNames[kIntSection])) {
        for (const auto& [key, value] : ints->items()) {
            if (!value.is_number_integer() || value.get<int64_t>() < INT32_MIN ||
                value.get<int64_t>() > INT32_MAX) {
                Damaged("the integer \"" + key + "\" is not a 32-bit integer");
            }
            entries[key].intValue = static_cast<int32_t>(value.get<int64_t>());
        }
    }
    if (const json* floats = Section(document, kSectionNames[kFloatSection])) {
        for (const auto& [key, value] : floats->items()) {
            // Whole numbers are taken too: 3 reads as 3.0. The value is narrowed before the finite
            // check, so 1e39, a valid double but too large for a float, is rejected as out of
            // range.
            if (!value.is_number()) {
                Damaged("the float \"" + key + "\" is not a number");
            }
            const auto number = static_cast<float>(value.get<double>());
            if (!std::isfinite(number)) {
                Damaged("the float \"" + key + "\" is out of range");
            }
            entries[key].floatValue = number;
        }
    }
    if (const json* texts = Section(document, kSectionNames[kTextSection])) {
        for (const auto& [key, value] : texts->items()) {
            if (!value.is_string()) {
                Damaged("the text \"" + key + "\" is not a string");
            }
            entries[key].textValue = value.get<std::string>();
        }
    }
    return entries;
}

// True when none of the eight bytes at `at` has its high bit set.
bool IsAsciiBlock(const char* at) {
    // The caller guarantees eight readable bytes. memcpy allows for an unaligned address, and byte
    // order does not matter because the mask is the same in each byte.
    uint64_t block = 0;
    std::memcpy(&block, at, sizeof block);
    return (block & 0x8080808080808080u) == 0;
}

bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        // The bound keeps the block read inside the text. Eleven ASCII bytes take one block step
        // and then three single steps; a multi-byte character sends its block through the slow
        // path until eight ASCII bytes follow again.
        if (i + 8 <= text.size() && IsAsciiBlock(text.data() + i)) {
            i += 8;  // the saved game is Base64: almost all text takes this path
            continue;
        }
        const size_t length = Utf8SequenceLength(text.substr(i));
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

// How many bytes JSON adds to each byte of a string: a backslash before '"' and '\', short
// escapes for five controls, \u00XX for the other controls.
constexpr std::array<uint8_t, 256> kEscapeExtra = [] {
    std::array<uint8_t, 256> extra{};
    for (int byte = 0; byte < 0x20; byte++) {
        extra[static_cast<size_t>(byte)] = 5;
    }
    for (const char shortForm : {'\b', '\f', '\n', '\r', '\t', '"', '\\'}) {
        extra[static_cast<unsigned char>(shortForm)] = 1;
    }
    return extra;
}();

// Appends the JSON form of `text` to `out` when given and answers its length; the one
// definition of the encoding, so that the size the store predicts is the size it writes. The
// text is valid UTF-8 (the store refuses anything else), which JSON carries unescaped.
uintmax_t AppendString(std::string* out, std::string_view text) {
    // Two quotes plus the bytes; each escape adds its table entry. For the three bytes a"b that is
    // 2 + 3 + 1 = 6. The null case stops at the count, while the writing case uses the same table
    // to decide what to escape, which keeps both lengths equal.
    uintmax_t length = 2 + text.size();
    if (out == nullptr) {
        for (const char c : text) {
            length += kEscapeExtra[static_cast<unsigned char>(c)];
        }
        return length;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out->push_back('"');
    size_t run = 0;  // start of the stretch that needs no escape
    for (size_t i = 0; i < text.size(); i++) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const uint8_t extra = kEscapeExtra[byte];
        if (extra == 0) {
            continue;
        }
        length += extra;
        out->append(text.substr(run, i - run));
        out->push_back('\\');
        switch (byte) {
            case '\b':
                out->push_back('b');
                break;
            case '\f':
                out->push_back('f');
                break;
            case '\n':
                out->push_back('n');
                break;
            case '\r':
                out->push_back('r');
                break;
            case '\t':
                out->push_back('t');
                break;
            case '"':
            case '\\':
                out->push_back(static_cast<char>(byte));
                break;
            default:
                out->append("u00");
                out->push_back(kHex[byte >> 4]);
                out->push_back(kHex[byte & 0x0f]);
                break;
        }
        run = i + 1;
    }
    out->append(text.substr(run));
    out->push_back('"');
    return length;
}

std::string IntText(int32_t value) {
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return {text, result.ptr};
}

// The shortest text that reads back as the same double, hence as the same float. A whole
// number gets ".0": read as an integer, "-0" would lose its sign.
std::string FloatText(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value));
    std::string number(text, result.ptr);
    // The value must be finite, which ParseDocument and SetFloat both ensure. 2.0f prints as 2 and
    // becomes 2.0; 1.5 and forms with an exponent are already read back as floating point.
    if (number.find_first_of(".e") == std::string::npos) {
        number += ".0";
    }
    return number;
}

// One item line without its separator: four spaces, the key, ": ", the value.
uintmax_t ItemLength(std::string_view key, uintmax_t valueLength) {
    // The key "jokers" with the value 3 gives 4 + 8 + 2 + 1 = 15. The result is never 0, so an
    // itemLength of 0 can stand for a type that the slot does not hold.
    return 4 + AppendString(nullptr, key) + 2 + valueLength;
}

// The size of the file for these sections, as Encode lays it out:
// {\n  "float": {\n    "key": 1.5,\n    ...\n  },\n  "int": {},\n  "text": {...}\n}\n
template <typename Sizes>
uintmax_t TotalSize(const Sizes& sizes) {
    uintmax_t total = 2 + 2 * (kSectionNames.size() - 1) + 1 + 2;
    for (size_t s = 0; s < kSectionNames.size(); s++) {
        total += 2 + kSectionNames[s].size() + 2 + 3;
        // An empty section adds just its closing brace. Otherwise n items need n line breaks and n
        // - 1 commas, and the closing line break, two spaces and brace add 4, which makes 2n + 3.
        total += sizes[s].count == 0 ? 1 : sizes[s].bytes + 2 * sizes[s].count + 3;
    }
    return total;
}

void Describe(std::string& what, size_t section, std::string_view key) {
    static constexpr std::array<std::string_view, 3> kTypeNames = {"float", "integer", "text"};
    what = "the ";
    what += kTypeNames[section];
    what += " \"";
    what += key;
    what += '"';
}

}  // namespace

PreferencesStore::PreferencesStore(std::filesystem::path file)
    : PreferencesStore(std::move(file), Autosave{}) {}

PreferencesStore::PreferencesStore(std::filesystem::path file, Autosave autosave)
    : file_(std::move(file)), autosave_(std::move(autosave)) {
    // A save killed before its rename leaves its temporary file behind: it goes at once when
    // its writer is gone, and after an hour (when it can belong to no running save) when the
    // writer cannot be told.
    const int removed = RemoveStaleTemporaryFiles(file_, std::chrono::hours(1));
    if (removed > 0) {
        Log::Info("Removed " + std::to_string(removed) + " leftover temporary file(s) beside " +
                  file_.string());
    }
    // Loading does not mark the store changed, so opening a file neither schedules a write nor
    // starts the writer thread.
    Load();
}

// Writes what is unsaved before stopping the writer, since WriterLoop leaves as soon as it sees
// stopping_ and does not flush. The lock ends with the try block: joining with the mutex held
// would deadlock, because the writer needs it to wake up.
PreferencesStore::~PreferencesStore() {
    try {
        std::unique_lock lock(mutex_);
        FlushLocked(lock);
        stopping_ = true;
    } catch (...) {
        // Nothing may leave a destructor; the failure was logged where it happened.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (writer_.joinable()) {
        writer_.join();
    }
}

PreferencesStore& PreferencesStore::Shared() {
    static PreferencesStore store(UseDataFolder() / kFileName);
    return store;
}

std::filesystem::path PreferencesStore::DefaultFile() {
    return DataFolder() / kFileName;
}

PreferencesStore::Entries PreferencesStore::ReadFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return {};
    }
    if (!std::filesystem::is_regular_file(file, error)) {
        Damaged("it is not a regular file");
    }
    const uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        Damaged("cannot read its size: " + error.message());
    }
    if (size > kMaxFileSize) {
        Damaged("it has " + std::to_string(size) + " bytes, more than a preferences file holds");
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        Damaged("cannot read it");
    }
    return ParseDocument(text.str());
}

void PreferencesStore::Load() {
    Entries entries;
    try {
        entries = ReadFile(file_);
    } catch (const PreferencesError& damage) {
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(file_, ignored)) {
            Log::Error("Preferences file " + file_.string() + " cannot be read (" + damage.what() +
                       "); starting empty");
            return;
        }
        // The entry is recorded even when the move fails; its copy path is then empty. No key is
        // set in it, unlike the entries from KeepValueAside.
        KeptAside kept;
        try {
            kept.copy = MoveAside(file_);
            Log::Error("Preferences file " + file_.string() + " is damaged (" + damage.what() +
                       "); moved it to " + kept.copy.string() + " and starting empty");
        } catch (const std::exception& error) {
            Log::Error("Preferences file " + file_.string() + " is damaged (" + damage.what() +
                       ") and could not be moved aside (" + error.what() + "); starting empty");
        }
        const std::lock_guard lock(mutex_);
        keptAside_.push_back(std::move(kept));
        return;
    }
    const std::lock_guard lock(mutex_);
    for (auto& [key, entry] : entries) {
        Slot& slot = slots_[key];
        // Keeps the rule the size prediction rests on: sizes_ holds, per section, the number of
        // items and the sum of their itemLength. Lengths are those of the form WriteLocked
        // produces, so a file with other spacing is counted as it would be rewritten.
        const auto add = [&](size_t section, uintmax_t valueLength) {
            slot.itemLength[section] = ItemLength(key, valueLength);
            sizes_[section].count++;
            sizes_[section].bytes += slot.itemLength[section];
        };
        if (entry.intValue) {
            slot.intValue = entry.intValue;
            add(kIntSection, IntText(*entry.intValue).size());
        }
        if (entry.floatValue) {
            slot.floatValue = entry.floatValue;
            add(kFloatSection, FloatText(*entry.floatValue).size());
        }
        if (entry.textValue) {
            slot.textValue = std::make_shared<const std::string>(std::move(*entry.textValue));
            add(kTextSection, AppendString(nullptr, *slot.textValue));
        }
    }
}

void PreferencesStore::KeepValueAside(std::string_view key, std::string_view extension) {
    // Holding a shared pointer keeps the text alive if the key is changed or deleted during the
    // write, which runs without the mutex.
    std::shared_ptr<const std::string> text;
    {
        const std::lock_guard lock(mutex_);
        const auto found = slots_.find(key);
        if (found == slots_.end() || !found->second.textValue) {
            return;
        }
        text = found->second.textValue;
    }
    const std::string what = "the text \"" + std::string(key) + "\"";
    KeptAside kept{std::string(key), {}};
    try {
        const std::filesystem::path folder = file_.parent_path();
        if (!folder.empty()) {
            std::filesystem::create_directories(folder);
        }
        const std::filesystem::path copy = FreeDamagedCopyName(folder / key, extension);
        WriteFileAtomically(copy, *text);
        kept.copy = copy;
        Log::Info("Preferences: kept a copy of " + what + " in " + copy.string());
    } catch (const std::exception& error) {
        Log::Error("Preferences: cannot keep a copy of " + what + " (" + error.what() + ")");
    }
    const std::lock_guard lock(mutex_);
    keptAside_.push_back(std::move(kept));
}

std::vector<PreferencesStore::KeptAside> PreferencesStore::TakeKeptAside() {
    const std::lock_guard lock(mutex_);
    // Hands each entry over once: the list is empty afterwards, and a second call returns just
    // what was added since.
    return std::exchange(keptAside_, {});
}

bool PreferencesStore::HasKey(std::string_view key) const {
    const std::lock_guard lock(mutex_);
    return slots_.find(key) != slots_.end();
}

void PreferencesStore::DeleteKey(std::string_view key) {
    std::string startFailure;
    bool wasSaved = false;
    {
        const std::lock_guard lock(mutex_);
        const auto found = slots_.find(key);
        if (found == slots_.end()) {
            return;
        }
        // A key is removed with all the types it holds, so its length is taken out of each
        // section's total. This comes before the erase, which destroys the lengths.
        for (size_t s = 0; s < sizes_.size(); s++) {
            if (found->second.itemLength[s] != 0) {
                sizes_[s].count--;
                sizes_[s].bytes -= found->second.itemLength[s];
            }
        }
        slots_.erase(found);
        // Read before MarkChangedLocked sets unsavedSince_. The writer sleeps without a deadline
        // while nothing is unsaved, so the first change has to wake it; for later ones it wakes at
        // its deadline and works out a new one.
        wasSaved = !unsavedSince_;
        MarkChangedLocked(startFailure);
    }
    if (wasSaved) {
        changed_.notify_all();
    }
    if (!startFailure.empty()) {
        Log::Error(startFailure);
    }
}

void PreferencesStore::DeleteAll() {
    std::string startFailure;
    bool wasSaved = false;
    {
        const std::lock_guard lock(mutex_);
        if (slots_.empty()) {
            return;
        }
        slots_.clear();
        sizes_ = {};
        wasSaved = !unsavedSince_;
        MarkChangedLocked(startFailure);
    }
    if (wasSaved) {
        changed_.notify_all();
    }
    if (!startFailure.empty()) {
        Log::Error(startFailure);
    }
}

int32_t PreferencesStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const std::lock_guard lock(mutex_);
    const auto found = slots_.find(key);
    return found != slots_.end() && found->second.intValue ? *found->second.intValue : defaultValue;
}

float PreferencesStore::GetFloat(std::string_view key, float defaultValue) const {
    const std::lock_guard lock(mutex_);
    const auto found = slots_.find(key);
    return found != slots_.end() && found->second.floatValue ? *found->second.floatValue
                                                             : defaultValue;
}

std::string PreferencesStore::GetString(std::string_view key,
                                        const std::string& defaultValue) const {
    std::shared_ptr<const std::string> text;
    {
        const std::lock_guard lock(mutex_);
        const auto found = slots_.find(key);
        if (found == slots_.end() || !found->second.textValue) {
            return defaultValue;
        }
        text = found->second.textValue;
    }
    return *text;  // copied outside the lock: the text itself never changes
}

// Checks that the file stays readable with the new item, then lets `assign` store the value
// into the slot; `assign` answers whether the value changed, so that setting the value already
// held writes nothing.
template <typename Assign>
bool PreferencesStore::Set(std::string_view key, size_t section, uintmax_t valueLength,
                           const Assign& assign) {
    std::string refusal;
    std::string startFailure;
    bool wasSaved = false;
    if (!IsUtf8(key)) {
        Describe(refusal, section, key);
        refusal += " is refused: its key is not UTF-8";
    } else {
        const uintmax_t itemLength = ItemLength(key, valueLength);
        const std::lock_guard lock(mutex_);
        auto found = slots_.find(key);
        // 0 stands for a type the slot does not hold yet, and then the count grows. Replacing 3 by
        // 12 under the key "jokers" changes its length from 15 to 16, so the section grows by one
        // byte. The totals are worked out on a copy, and a refused or unchanged value leaves
        // sizes_ as it was.
        const uintmax_t oldLength = found != slots_.end() ? found->second.itemLength[section] : 0;
        Sizes sizes = sizes_;
        if (oldLength == 0) {
            sizes[section].count++;
        }
        sizes[section].bytes = sizes[section].bytes - oldLength + itemLength;
        const uintmax_t total = TotalSize(sizes);
        if (total > kMaxFileSize) {
            Describe(refusal, section, key);
            refusal += " is refused: the preferences file would have " + std::to_string(total) +
                       " bytes, more than the " + std::to_string(kMaxFileSize) +
                       " it may have; the old value stays";
        } else {
            // The slot is created after the size check, so a refused new key leaves no empty slot
            // behind for HasKey to find.
            if (found == slots_.end()) {
                found = slots_.emplace(std::string(key), Slot{}).first;
            }
            if (assign(found->second)) {
                found->second.itemLength[section] = itemLength;
                sizes_ = sizes;
                wasSaved = !unsavedSince_;
                MarkChangedLocked(startFailure);
            }
        }
    }
    if (wasSaved) {
        changed_.notify_all();
    }
    if (!startFailure.empty()) {
        Log::Error(startFailure);
    }
    if (!refusal.empty()) {
        Log::Error("Preferences: " + refusal);
        return false;
    }
    return true;
}

bool PreferencesStore::SetInt(std::string_view key, int32_t value) {
    return Set(key, kIntSection, IntText(value).size(), [&](Slot& slot) {
        const bool changed = slot.intValue != value;
        slot.intValue = value;
        return changed;
    });
}

bool PreferencesStore::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        // JSON has no infinities and no NaN; such a value would damage the file.
        std::string what;
        Describe(what, kFloatSection, key);
        Log::Error("Preferences: " + what + " is refused: " +
                   (std::isnan(value) ? "NaN"
                    : value > 0       ? "infinity"
                                      : "minus infinity") +
                   " is not a finite number");
        return false;
    }
    return Set(key, kFloatSection, FloatText(value).size(), [&](Slot& slot) {
        // Compares the bits, since == would call 0.0 and -0.0 equal and the change of sign would
        // not be saved.
        const bool changed =
            !slot.floatValue || std::memcmp(&*slot.floatValue, &value, sizeof value) != 0;
        slot.floatValue = value;
        return changed;
    });
}

bool PreferencesStore::SetString(std::string_view key, std::string value) {
    if (!IsUtf8(value)) {
        // The reader takes only UTF-8; anything else would damage the file.
        std::string what;
        Describe(what, kTextSection, key);
        Log::Error("Preferences: " + what + " is refused: it is not UTF-8");
        return false;
    }
    // The length is computed as an argument, before the lambda moves value away. The slot gets a
    // new string instead of an edited one, because GetString, KeepValueAside or a write in
    // progress may still hold the old one outside the mutex.
    return Set(key, kTextSection, AppendString(nullptr, value), [&](Slot& slot) {
        if (slot.textValue && *slot.textValue == value) {
            return false;
        }
        slot.textValue = std::make_shared<const std::string>(std::move(value));
        return true;
    });
}

// The caller holds mutex_. A start failure is handed back as text to be logged once the mutex is
// released.
void PreferencesStore::MarkChangedLocked(std::string& startFailure) {
    const Clock::time_point now = Clock::now();
    version_++;
    lastChange_ = now;
    // Keeps the time of the oldest unsaved change, while lastChange_ moves with each one;
    // WriterLoop needs both.
    if (!unsavedSince_) {
        unsavedSince_ = now;
    }
    // The thread is started at the first change and blocks on mutex_ until the caller lets go.
    // After one failed start, writerUnavailable_ prevents further attempts and repeated log lines.
    if (autosave_.enabled && !writer_.joinable() && !writerUnavailable_) {
        try {
            writer_ = std::thread([this] { WriterLoop(); });
        } catch (const std::system_error& error) {
            writerUnavailable_ = true;
            startFailure = "Cannot start the preferences writer (" + std::string(error.what()) +
                           "); changes are written at pause and quit only";
        }
    }
}

void PreferencesStore::Flush() {
    std::unique_lock lock(mutex_);
    FlushLocked(lock);
}

void PreferencesStore::Save() {
    std::unique_lock lock(mutex_);
    if (!FlushLocked(lock)) {
        throw PreferencesError(lastError_);
    }
}

void PreferencesStore::SaveSoon() {
    std::unique_lock lock(mutex_);
    if (!unsavedSince_) {
        return;  // every change is on disk or in the write under way
    }
    if (!writer_.joinable()) {
        // Autosave is off or its thread could not start.
        FlushLocked(lock);
        return;
    }
    writeRequested_ = true;
    lock.unlock();
    changed_.notify_all();
}

bool PreferencesStore::FlushLocked(std::unique_lock<std::mutex>& lock) {
    // One write at a time, so that an older snapshot never lands after a newer one.
    changed_.wait(lock, [&] { return !writing_; });
    // Tested after the wait, which may have released the mutex: the write that just ended may have
    // covered the latest change. If it failed, savedVersion_ is still behind and this caller tries
    // itself.
    if (version_ == savedVersion_) {
        return true;
    }
    return WriteLocked(lock);
}

// Takes a snapshot under the lock and writes it without the lock, so that readers and writers
// of values never wait for the disk.
bool PreferencesStore::WriteLocked(std::unique_lock<std::mutex>& lock) {
    // Called with the mutex held and with writing_ false, and returns with the mutex held. The
    // flag is claimed before unlocking, so FlushLocked and WriterLoop stay out until it is cleared
    // below.
    writing_ = true;
    const uint64_t version = version_;
    const std::optional<Clock::time_point> since = unsavedSince_;
    const uintmax_t expectedSize = TotalSize(sizes_);
    // Cleared with the snapshot, so that a change made during the write sets it again and gets a
    // write of its own; after a failure the saved copy in since is put back.
    unsavedSince_.reset();
    writeRequested_ = false;
    std::string failure;
    Slots snapshot;
    try {
        // Copies keys and numbers but shares the texts, which never change in place, so large
        // texts are not copied under the mutex.
        snapshot = slots_;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    lock.unlock();

    if (failure.empty()) {
        try {
            if (autosave_.beforeWrite) {
                autosave_.beforeWrite();
            }
            std::string content;
            // The layout below must match TotalSize byte for byte, or the size limit checked in
            // Set would differ from the size written.
            content.reserve(static_cast<size_t>(std::min(expectedSize, kMaxFileSize)));
            content += "{\n";
            for (size_t s = 0; s < kSectionNames.size(); s++) {
                content += "  \"";
                content += kSectionNames[s];
                content += "\": {";
                bool first = true;
                for (const auto& [key, slot] : snapshot) {
                    if (slot.itemLength[s] == 0) {
                        continue;
                    }
                    // The separator goes before an item, so the last one is followed by no comma,
                    // which JSON forbids.
                    content += first ? "\n    " : ",\n    ";
                    first = false;
                    AppendString(&content, key);
                    content += ": ";
                    if (s == kIntSection) {
                        content += IntText(*slot.intValue);
                    } else if (s == kFloatSection) {
                        content += FloatText(*slot.floatValue);
                    } else {
                        AppendString(&content, *slot.textValue);
                    }
                }
                content += first ? "}" : "\n  }";
                content += s + 1 < kSectionNames.size() ? ",\n" : "\n";
            }
            content += "}\n";
            if (content.size() > kMaxFileSize) {
                // Never write what the next start would refuse to read.
                throw PreferencesError("it would have " + std::to_string(content.size()) +
                                       " bytes, more than a preferences file holds");
            }
            WriteFileAtomically(file_, content);
        } catch (const std::exception& error) {
            failure = error.what();
        } catch (...) {
            // Nothing may escape here: writing_ would stay true and each later flush would wait
            // for it without end.
            failure = "unknown error";
        }
    }
    snapshot.clear();  // outside the lock: it may free large texts

    // Logged before the write counts as done, so that whoever waits for it finds the line;
    // only the holder of `writing_` changes `failing_`.
    lock.lock();
    const bool firstFailure = !failure.empty() && !failing_;
    const bool recovered = failure.empty() && failing_;
    lock.unlock();
    if (firstFailure) {
        Log::Error("Cannot write the preferences file " + file_.string() + " (" + failure +
                   "); it keeps its previous content, and the writer tries again later");
    } else if (recovered) {
        Log::Info("Preferences file " + file_.string() + " written again");
    }

    lock.lock();
    writing_ = false;
    // Recorded for failures too, so that WaitUntilIdle can tell that the current version was
    // tried.
    attemptedVersion_ = version;
    if (failure.empty()) {
        savedVersion_ = std::max(savedVersion_, version);
        writes_++;
        failing_ = false;
        lastError_.clear();
    } else {
        // The changes of the snapshot are still unsaved.
        if (since) {
            // Takes the older time: if the failed snapshot had changes since second 10 and another
            // came at second 12, the delay still counts from 10.
            unsavedSince_ = unsavedSince_ ? std::min(*unsavedSince_, *since) : *since;
        }
        failures_++;
        failing_ = true;
        lastFailure_ = Clock::now();
        lastError_ = failure;
    }
    // Flushing threads, WaitUntilIdle and the writer share this condition variable, each with its
    // own condition, so a single wake-up might reach the wrong waiter.
    changed_.notify_all();
    return failure.empty();
}

void PreferencesStore::WriterLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // A write by a flushing thread or an absence of changes leaves no deadline, so the wait is
        // open-ended. Going back to the loop head checks stopping_ and the rest again after each
        // wake-up.
        if (writing_ || !unsavedSince_) {
            changed_.wait(lock);
            continue;
        }
        // A write waits for a quiet period after the latest change but no longer than maxDelay
        // after the oldest. With, say, 2 and 10 seconds and a change each second from 0 on, the
        // quiet limit keeps moving and the write is due at 10.
        Clock::time_point due = writeRequested_ ? Clock::time_point::min()
                                                : std::min(lastChange_ + autosave_.quietPeriod,
                                                           *unsavedSince_ + autosave_.maxDelay);
        if (failing_) {
            due = std::max(due, lastFailure_ + autosave_.retryDelay);
        }
        if (Clock::now() < due) {
            changed_.wait_until(lock, due);
            continue;
        }
        WriteLocked(lock);
    }
}

uintmax_t PreferencesStore::EncodedSize() const {
    const std::lock_guard lock(mutex_);
    return TotalSize(sizes_);
}

PreferencesStore::WriteStats PreferencesStore::Stats() const {
    const std::lock_guard lock(mutex_);
    return {writes_, failures_, version_ != savedVersion_};
}

bool PreferencesStore::WaitUntilIdle(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // True does not have to mean saved: a failed attempt at the current version counts as idle as
    // well. The call starts no write, so with unsaved changes and no writer it can run into the
    // timeout and return false.
    return changed_.wait_for(lock, timeout, [&] {
        return !writing_ &&
               (version_ == savedVersion_ || (failing_ && attemptedVersion_ == version_));
    });
}

}  // namespace vorra
