/**********************************************************************************************
*
*   alloc_counter - counts the heap calls of a process, for the allocation benchmarks
*
*   Loaded with LD_PRELOAD, it stands in for malloc, calloc, realloc, reallocarray, free and
*   the aligned allocators, counts every call and hands it on to glibc's own allocator
*   (__libc_malloc and friends). operator new and delete reach it through malloc and free.
*   A Python script in the same process reads the counts through ctypes:
*
*       counter = ctypes.CDLL("libtavlin_alloc_counter.so")   # the preloaded copy
*       counter.alloc_counter_reset()
*       ...
*       counts = (ctypes.c_uint64 * ALLOC_COUNTER_SLOTS)(); counter.alloc_counter_read(counts)
*
*   NOTES:
*     - The counts are kept apart for the "main" thread (the one that last called
*       alloc_counter_reset) and for all other threads (audio, GL driver workers).
*     - While tracing is on, every counted allocation (not free) also stores its call stack (glibc's
*       backtrace) into a fixed table, so the caller can tell the engine's allocations from
*       those of Python, Mesa or X11. The table never grows; calls beyond it are only counted.
*     - NOTE: backtrace() may itself allocate on its first use (it loads libgcc_s), so it is
*       primed in the constructor and a per-thread guard keeps the hooks from recursing.
*
**********************************************************************************************/
#define _GNU_SOURCE
#include <errno.h>     // ENOMEM, EINVAL for posix_memalign and reallocarray
#include <execinfo.h>  // backtrace for the traced calls
#include <malloc.h>    // memalign, pvalloc prototypes
#include <pthread.h>   // pthread_self, pthread_equal to tell the main thread
#include <stddef.h>    // size_t
#include <stdint.h>    // uint64_t counters
#include <stdlib.h>    // malloc, free, posix_memalign prototypes

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
enum {
    CALL_MALLOC = 0,   // malloc, operator new
    CALL_CALLOC,       // calloc
    CALL_REALLOC,      // realloc, reallocarray
    CALL_ALIGNED,      // posix_memalign, aligned_alloc, memalign, valloc, pvalloc
    CALL_FREE,         // free of a non-null pointer
    CALL_KINDS
};
enum { THREAD_MAIN = 0, THREAD_OTHER = 1, THREAD_ROLES = 2 };
#define ALLOC_COUNTER_SLOTS (THREAD_ROLES * CALL_KINDS)  // size of the array alloc_counter_read fills
#define TRACE_CAPACITY 65536   // traced calls kept between two resets
#define TRACE_DEPTH 40         // frames kept per traced call

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// One traced heap call: who asked and from where
typedef struct AllocTrace {
    uint32_t role;         // THREAD_MAIN or THREAD_OTHER
    uint32_t kind;         // CALL_MALLOC ... CALL_FREE
    uint64_t size;         // bytes asked for
    uint32_t depth;        // frames in `frames`
    uint32_t unused;
    void *frames[TRACE_DEPTH];
} AllocTrace;

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
// glibc's allocator behind its public names; every stand-in below ends in one of these
extern void *__libc_malloc(size_t size);
extern void *__libc_calloc(size_t count, size_t size);
extern void *__libc_realloc(void *pointer, size_t size);
extern void *__libc_memalign(size_t alignment, size_t size);
extern void __libc_free(void *pointer);

static uint64_t counts[THREAD_ROLES][CALL_KINDS];  // updated with relaxed atomics
static pthread_t main_thread;
static int main_thread_known = 0;
static int tracing = 0;              // 1 while calls are traced
static uint64_t trace_next = 0;      // next slot of trace_table; may pass TRACE_CAPACITY
static AllocTrace trace_table[TRACE_CAPACITY];
// NOTE: initial-exec TLS lives in the static block of a preloaded library, so reading it never
// calls __tls_get_addr, which could allocate and come back here
static __thread int in_hook __attribute__((tls_model("initial-exec"))) = 0;  // guards backtrace's own allocations

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Counts one heap call and, while tracing, records its call stack
static void CountCall(int kind, size_t size)
{
    int role = (__atomic_load_n(&main_thread_known, __ATOMIC_ACQUIRE) && pthread_equal(pthread_self(), main_thread))?
        THREAD_MAIN : THREAD_OTHER;
    __atomic_fetch_add(&counts[role][kind], 1, __ATOMIC_RELAXED);
    if (kind == CALL_FREE || !__atomic_load_n(&tracing, __ATOMIC_RELAXED) || in_hook) return;
    uint64_t slot = __atomic_fetch_add(&trace_next, 1, __ATOMIC_RELAXED);
    if (slot >= TRACE_CAPACITY) return;
    in_hook = 1;
    AllocTrace *trace = &trace_table[slot];
    trace->role = (uint32_t)role;
    trace->kind = (uint32_t)kind;
    trace->size = size;
    int depth = backtrace(trace->frames, TRACE_DEPTH);
    trace->depth = (uint32_t)(depth > 0? depth : 0);
    in_hook = 0;
}

// Loads backtrace's unwinder before any call is traced
__attribute__((constructor)) static void PrimeBacktrace(void)
{
    void *frames[4];
    in_hook = 1;
    backtrace(frames, 4);
    in_hook = 0;
}

// Counted malloc (operator new arrives here too)
void *malloc(size_t size)
{
    CountCall(CALL_MALLOC, size);
    return __libc_malloc(size);
}

// Counted calloc
void *calloc(size_t count, size_t size)
{
    CountCall(CALL_CALLOC, count * size);
    return __libc_calloc(count, size);
}

// Counted realloc
void *realloc(void *pointer, size_t size)
{
    CountCall(CALL_REALLOC, size);
    return __libc_realloc(pointer, size);
}

// Counted reallocarray, with its overflow check
void *reallocarray(void *pointer, size_t count, size_t size)
{
    size_t total;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return NULL;
    }
    CountCall(CALL_REALLOC, total);
    return __libc_realloc(pointer, total);
}

// Counted free; freeing null is no heap call and is not counted
void free(void *pointer)
{
    if (pointer == NULL) return;
    CountCall(CALL_FREE, 0);
    __libc_free(pointer);
}

// Counted memalign
void *memalign(size_t alignment, size_t size)
{
    CountCall(CALL_ALIGNED, size);
    return __libc_memalign(alignment, size);
}

// Counted aligned_alloc
void *aligned_alloc(size_t alignment, size_t size)
{
    CountCall(CALL_ALIGNED, size);
    return __libc_memalign(alignment, size);
}

// Counted posix_memalign, with its alignment check
int posix_memalign(void **result, size_t alignment, size_t size)
{
    if (alignment < sizeof(void *) || (alignment & (alignment - 1)) != 0) return EINVAL;
    CountCall(CALL_ALIGNED, size);
    void *pointer = __libc_memalign(alignment, size);
    if (pointer == NULL) return ENOMEM;
    *result = pointer;
    return 0;
}

// Counted valloc (page-aligned)
void *valloc(size_t size)
{
    CountCall(CALL_ALIGNED, size);
    return __libc_memalign(4096, size);
}

// Counted pvalloc (page-aligned, whole pages)
void *pvalloc(size_t size)
{
    CountCall(CALL_ALIGNED, size);
    return __libc_memalign(4096, (size + 4095) & ~(size_t)4095);
}

// Zeroes all counts and the trace table; the calling thread becomes the main thread
void alloc_counter_reset(void)
{
    main_thread = pthread_self();
    __atomic_store_n(&main_thread_known, 1, __ATOMIC_RELEASE);
    for (int role = 0; role < THREAD_ROLES; role++) {
        for (int kind = 0; kind < CALL_KINDS; kind++) __atomic_store_n(&counts[role][kind], 0, __ATOMIC_RELAXED);
    }
    __atomic_store_n(&trace_next, 0, __ATOMIC_RELAXED);
}

// Copies the counts into out[ALLOC_COUNTER_SLOTS]: main thread's five kinds, then the others'
void alloc_counter_read(uint64_t *out)
{
    for (int role = 0; role < THREAD_ROLES; role++) {
        for (int kind = 0; kind < CALL_KINDS; kind++) {
            out[role * CALL_KINDS + kind] = __atomic_load_n(&counts[role][kind], __ATOMIC_RELAXED);
        }
    }
}

// Turns call-stack tracing on (1) or off (0)
void alloc_counter_trace(int on)
{
    __atomic_store_n(&tracing, on? 1 : 0, __ATOMIC_RELAXED);
}

// Traced calls since the last reset, those that did not fit into the table included
uint64_t alloc_counter_trace_total(void)
{
    return __atomic_load_n(&trace_next, __ATOMIC_RELAXED);
}

// The trace table (TRACE_CAPACITY records); read it only while tracing is off
const AllocTrace *alloc_counter_traces(void)
{
    return trace_table;
}

// Capacity and frame depth of the trace table, for the reader's record layout
void alloc_counter_trace_shape(uint32_t *capacity, uint32_t *depth)
{
    *capacity = TRACE_CAPACITY;
    *depth = TRACE_DEPTH;
}
