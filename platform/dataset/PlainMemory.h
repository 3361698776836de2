#pragma once

#include <cstddef>

// Memory for the large arrays of a dataset's columns. Blocks of a megabyte and more are pages
// mapped for them alone: they grow and shrink by remapping, never by copying, whatever the
// allocator's own threshold for mapping has become, and the largest ask for huge pages, so that
// filling them takes few page faults. Smaller blocks come from the heap.
namespace PlainMemory {

// Throws std::bad_alloc when the system has no memory left.
void *allocate(size_t bytes);
// The block with its first min(oldBytes, newBytes) bytes kept; may move.
void *resize(void *block, size_t oldBytes, size_t newBytes);
void release(void *block, size_t bytes);

// Makes the whole pages inside a block that is about to be written at once, with one call
// instead of a page fault each; memory the system cannot give now is left to fault later.
void prepareForWriting(void *block, size_t bytes);

// The bytes of mapped blocks held now, which the heap's own figures leave out.
size_t mappedBytes();

} // namespace PlainMemory
