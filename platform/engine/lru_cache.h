#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace vorra::engine {

// A cache bounded by the bytes its values cost: an insertion evicts the least recently used
// entries until the total fits the capacity again (the entry just inserted stays, even when it
// alone is larger). Values release what they hold when destroyed, so eviction is destruction.
template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
  public:
    explicit LruCache(size_t capacityBytes) : capacity_(capacityBytes) {}
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    // The value under `key`, now the most recently used; null when absent.
    Value* Find(const Key& key) {
        const auto it = index_.find(key);
        if (it == index_.end()) {
            ++misses_;
            return nullptr;
        }
        ++hits_;
        entries_.splice(entries_.begin(), entries_, it->second);
        return &it->second->value;
    }

    Value& Insert(Key key, Value value, size_t bytes) {
        Erase(key);
        entries_.push_front(Entry{std::move(key), std::move(value), bytes});
        index_.emplace(entries_.front().key, entries_.begin());
        bytes_ += bytes;
        Trim();
        return entries_.front().value;
    }

    void Erase(const Key& key) {
        if (const auto it = index_.find(key); it != index_.end()) {
            bytes_ -= it->second->bytes;
            entries_.erase(it->second);
            index_.erase(it);
        }
    }

    // Drops every entry whose value `drop` picks.
    template <class Predicate>
    void EraseIf(Predicate drop) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (drop(std::as_const(it->value))) {
                bytes_ -= it->bytes;
                index_.erase(it->key);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void SetCapacity(size_t capacityBytes) {
        capacity_ = capacityBytes;
        Trim();
    }
    void Clear() {
        index_.clear();
        entries_.clear();
        bytes_ = 0;
    }

    size_t capacity() const { return capacity_; }
    size_t bytes() const { return bytes_; }
    size_t size() const { return entries_.size(); }
    uint64_t hits() const { return hits_; }
    uint64_t misses() const { return misses_; }
    uint64_t evictions() const { return evictions_; }

  private:
    struct Entry {
        Key key;
        Value value;
        size_t bytes;
    };

    void Trim() {
        while (bytes_ > capacity_ && entries_.size() > 1) {
            Entry& oldest = entries_.back();
            bytes_ -= oldest.bytes;
            index_.erase(oldest.key);
            entries_.pop_back();
            ++evictions_;
        }
    }

    size_t capacity_;
    size_t bytes_ = 0;
    uint64_t hits_ = 0;
    uint64_t misses_ = 0;
    uint64_t evictions_ = 0;
    std::list<Entry> entries_;
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

// Mixes one more value into a hash (the 64-bit golden-ratio mix).
inline size_t HashCombine(size_t seed, size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace vorra::engine
