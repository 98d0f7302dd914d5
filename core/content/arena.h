#pragma once

// The memory of one registry's bank records: allocation is a pointer bump inside large blocks,
// and nothing goes back to the system before the whole arena goes; what a growing list leaves
// behind is handed to the next list that grows the same way. A build then touches few fresh pages: the
// records and their texts sit side by side, without a header per allocation, and the blocks from
// 2 MiB up are mapped on huge-page boundaries and offered to the kernel's transparent huge pages.

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorla {

class Arena final : public std::pmr::memory_resource {
public:
    Arena() = default;
    ~Arena() override;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // Takes a text that was read and is not needed any more: its memory, already touched, serves
    // the next records instead of fresh pages. Small texts are left to their owner.
    void adopt(std::string&& text);

    // Bytes taken from the system so far (the blocks), for measurements.
    std::size_t reserved() const { return reserved_; }

private:
    struct Block {
        void* base;
        std::size_t size;
        bool mapped;
    };

    void* do_allocate(std::size_t bytes, std::size_t align) override;
    void do_deallocate(void* p, std::size_t bytes, std::size_t align) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
    void grow(std::size_t at_least);

    std::vector<Block> blocks_;
    std::vector<std::string> adopted_;  // taken texts, whose buffers not yet in use wait in spare_
    std::vector<std::pair<char*, char*>> spare_;
    // Blocks given back (a list's storage left behind as it grew), by exact size, for the next
    // list growing the same way; only larger blocks, which lists leave, are kept.
    std::unordered_map<std::size_t, void*> given_back_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t next_size_ = std::size_t{64} << 10;
    std::size_t reserved_ = 0;
};

// The arenas that a record's containers may point into. Containers of polymorphic allocators
// keep their own allocator on assignment and copy element by element, so an object may come to
// hold memory of its own arena and of another one's: it keeps every arena it ever met alive.
// Copies made with the default resource need none, but sharing is harmless.
class ArenaHold {
public:
    ArenaHold() = default;
    explicit ArenaHold(std::shared_ptr<Arena> arena) { arenas_.push_back(std::move(arena)); }
    ArenaHold(const ArenaHold&) = default;
    ArenaHold(ArenaHold&& other) : arenas_(other.arenas_) {}  // the moved-from keeps pointing in
    ArenaHold& operator=(const ArenaHold& other) {
        join(other);
        return *this;
    }
    ArenaHold& operator=(ArenaHold&& other) {
        join(other);
        return *this;
    }
    // Holds no content: every two holds are alike.
    bool operator==(const ArenaHold&) const { return true; }

    // The arena that new records go to, or the default resource.
    std::pmr::memory_resource* resource() const;

private:
    void join(const ArenaHold& other);
    std::vector<std::shared_ptr<Arena>> arenas_;
};

}  // namespace vorla
