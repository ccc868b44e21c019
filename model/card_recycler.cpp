#include "model/card_recycler.h"

#include <cstddef>
#include <memory>
#include <new>

namespace Marlix {

namespace {

// Under AddressSanitizer every card gets a block of its own, so that a card used after its
// release is still reported.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool RECYCLE = false;
#else
constexpr bool RECYCLE = true;
#endif

struct FreeBlock {
    FreeBlock* next;
};

// The released blocks of one type on this thread, linked through their first bytes. The list
// has no destructor of its own: its guard frees the blocks when the thread ends and marks the
// list closed, so that a card released later still (one a static object holds at exit) finds
// the list and frees its block directly.
template <typename T>
struct FreeList {
    static_assert(sizeof(T) >= sizeof(FreeBlock) && alignof(T) <= alignof(std::max_align_t));

    struct Guard {
        ~Guard() {
            closed = true;
            while (FreeBlock* block = head) {
                head = block->next;
                ::operator delete(block);
            }
        }
    };
    // Called before the list is first used on a thread: the guard is made on the first call of
    // each thread, which registers its destructor for the end of that thread.
    static void Arm() { thread_local Guard guard; }

    static thread_local FreeBlock* head;
    static thread_local bool closed;
};

template <typename T>
thread_local FreeBlock* FreeList<T>::head = nullptr;
template <typename T>
thread_local bool FreeList<T>::closed = false;

// An allocator over the free list of its type: make_shared's block of a card (the card and its
// shared count) is the one type it allocates.
template <typename T>
struct RecyclingAllocator {
    using value_type = T;

    RecyclingAllocator() = default;
    template <typename U>
    explicit RecyclingAllocator(const RecyclingAllocator<U>& /*other*/) noexcept {}

    T* allocate(std::size_t count) {
        using List = FreeList<T>;
        if (count == 1 && List::head != nullptr) {
            FreeBlock* block = List::head;
            List::head = block->next;
            return reinterpret_cast<T*>(block);
        }
        List::Arm();
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }

    void deallocate(T* pointer, std::size_t count) noexcept {
        using List = FreeList<T>;
        if (count != 1 || List::closed) {
            ::operator delete(pointer);
            return;
        }
        if (List::head == nullptr) {
            // A thread may release blocks it never allocated.
            List::Arm();
        }
        auto* block = reinterpret_cast<FreeBlock*>(pointer);
        block->next = List::head;
        List::head = block;
    }

    template <typename U>
    bool operator==(const RecyclingAllocator<U>& /*other*/) const noexcept {
        return true;
    }
};

}  // namespace

CardPtr MakeCard(int32_t id, int32_t value, int32_t color) {
    if constexpr (RECYCLE) {
        return std::allocate_shared<Card>(RecyclingAllocator<Card>(), id, value, color);
    } else {
        return std::make_shared<Card>(id, value, color);
    }
}

}  // namespace Marlix
