#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

// After dropping shader programs or render targets: glibc keeps freed heap pages for reuse, so the
// resident size would not fall; this hands them back. Elsewhere the allocator decides by itself.
inline void return_freed_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace engine
