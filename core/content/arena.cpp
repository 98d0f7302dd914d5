#include "core/content/arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace vorla {

namespace {

constexpr std::size_t kHuge = std::size_t{2} << 20;
constexpr std::size_t kLargestStep = std::size_t{8} << 20;

std::size_t round_up(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// A mapping of `size` bytes (a multiple of 2 MiB) that starts on a 2 MiB boundary, or null.
void* map_huge(std::size_t size) {
    const std::size_t span = size + kHuge;
    void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = round_up(start, kHuge);
    if (aligned > start) munmap(p, aligned - start);
    const std::uintptr_t tail = aligned + size;
    if (start + span > tail) munmap(reinterpret_cast<void*>(tail), start + span - tail);
    void* base = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(base, size, MADV_HUGEPAGE);  // only advice: without huge pages the block still serves
#endif
    return base;
}

}  // namespace

Arena::~Arena() {
    for (const Block& b : blocks_) {
        if (b.mapped) munmap(b.base, b.size);
        else ::operator delete(b.base);
    }
}

constexpr std::size_t kKeptBlock = 512;

// A block given back holds the next one of its size in its first bytes.
void Arena::do_deallocate(void* p, std::size_t bytes, std::size_t align) {
    if (bytes < kKeptBlock || align > alignof(std::max_align_t)) return;
    void*& head = given_back_[bytes];
    *static_cast<void**>(p) = head;
    head = p;
}

void* Arena::do_allocate(std::size_t bytes, std::size_t align) {
    if (bytes >= kKeptBlock && align <= alignof(std::max_align_t)) {
        if (auto it = given_back_.find(bytes); it != given_back_.end() && it->second != nullptr) {
            void* p = it->second;
            it->second = *static_cast<void**>(p);
            return p;
        }
        align = alignof(std::max_align_t);  // so that the block serves any request of its size later
    }
    auto fits = [&] {
        const auto at = reinterpret_cast<std::uintptr_t>(next_);
        const std::uintptr_t aligned = round_up(at, align);
        return next_ != nullptr && aligned + bytes <= reinterpret_cast<std::uintptr_t>(end_);
    };
    if (!fits()) grow(bytes + align);
    const auto at = reinterpret_cast<std::uintptr_t>(next_);
    char* p = reinterpret_cast<char*>(round_up(at, align));
    next_ = p + bytes;
    return p;
}

void Arena::grow(std::size_t at_least) {
    // Memory already touched first: the buffers of adopted texts.
    while (!spare_.empty()) {
        auto [begin, end] = spare_.back();
        spare_.pop_back();
        if (static_cast<std::size_t>(end - begin) >= at_least) {
            next_ = begin;
            end_ = end;
            return;
        }
    }
    std::size_t size = std::max(next_size_, at_least);
    blocks_.reserve(blocks_.size() + 1);
    Block b{nullptr, 0, false};
    if (size >= kHuge) {
        size = round_up(size, kHuge);
        b = Block{map_huge(size), size, true};
    }
    if (b.base == nullptr) {
        size = round_up(size, std::size_t{4} << 10);
        b = Block{::operator new(size), size, false};
    }
    blocks_.push_back(b);
    reserved_ += size;
    next_ = static_cast<char*>(b.base);
    end_ = next_ + size;
    next_size_ = std::min(next_size_ * 2, kLargestStep);
}

void Arena::adopt(std::string&& text) {
    constexpr std::size_t kWorthAdopting = std::size_t{16} << 10;
    if (text.capacity() < kWorthAdopting) return;
    text.resize(text.capacity());  // every byte of the buffer is then the string's own
    adopted_.push_back(std::move(text));  // a long string moves with its buffer
    std::string& buffer = adopted_.back();
    spare_.emplace_back(buffer.data(), buffer.data() + buffer.size());
}

std::pmr::memory_resource* ArenaHold::resource() const {
    if (arenas_.empty()) return std::pmr::get_default_resource();
    return arenas_.front().get();
}

void ArenaHold::join(const ArenaHold& other) {
    for (const auto& a : other.arenas_)
        if (std::find(arenas_.begin(), arenas_.end(), a) == arenas_.end()) arenas_.push_back(a);
}

}  // namespace vorla
