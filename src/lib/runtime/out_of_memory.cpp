// Memory exhaustion is not a fatal stop: one line naming the requested size, then abort(),
// with no unwinding. Replacing the global allocation functions is the one place that knows
// the size (a new-handler does not).
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace {

// Builds the line in fixed stack buffers and writes it with write(), so the report itself needs no
// heap memory. The 64 bytes hold the 21-byte head, up to 20 digits of a 64-bit size and the
// 14-byte tail.
[[noreturn]] void allocation_failed(std::size_t size) noexcept {
    char line[64];
    const char head[] = "memory allocation of ";
    const char tail[] = " bytes failed\n";
    std::size_t length = 0;
    // The arrays include their terminating '\0', which these loops skip.
    for (char c : head) if (c != '\0') line[length++] = c;
    char digits[24];
    std::size_t count = 0;
    // Digits come out least significant first, so 4096 is stored as 6,9,0,4 and copied back in
    // reverse. The do-while gives a size of 0 its single digit.
    do {
        digits[count++] = static_cast<char>('0' + size % 10);
        size /= 10;
    } while (size != 0);
    while (count > 0) line[length++] = digits[--count];
    for (char c : tail) if (c != '\0') line[length++] = c;
    // A failed write is ignored, since abort follows either way.
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, line, length);
    std::abort();
}

void* allocate(std::size_t size) noexcept {
    // A zero-byte request becomes one byte, so it gets a real pointer rather than a possible null
    // from malloc(0), which would be taken as failure.
    if (size == 0) size = 1;
    return std::malloc(size);
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment) noexcept {
    auto align = static_cast<std::size_t>(alignment);
    if (align < sizeof(void*)) align = sizeof(void*);
    // aligned_alloc takes a size that is a multiple of the alignment, so size 100 at alignment 64
    // rounds to 128. A size of 0 rounds to 0 and is raised to one alignment.
    std::size_t rounded = (size + align - 1) / align * align;
    if (rounded == 0) rounded = align;
    // A size near the top of size_t wraps when rounded and comes out smaller; it is refused as a
    // failed allocation.
    if (rounded < size) return nullptr;
    return std::aligned_alloc(align, rounded);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    allocation_failed(size);
}
void* operator new[](std::size_t size) {
    if (void* p = allocate(size)) return p;
    allocation_failed(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = allocate_aligned(size, alignment)) return p;
    allocation_failed(size);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (void* p = allocate_aligned(size, alignment)) return p;
    allocation_failed(size);
}
// The no-throw forms keep their promise to their callers: a null pointer, no abort.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, alignment);
}

// Every form frees with free(), which matches both malloc and aligned_alloc above; the size and
// alignment arguments go unused.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
