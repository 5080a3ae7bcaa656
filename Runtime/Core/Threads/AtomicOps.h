#pragma once
// Atomic read-modify-write operations with a full barrier, for counters shared between threads.

#include <cstdint>

inline int AtomicAdd(volatile int* value, int amount)
{
    return __atomic_add_fetch(value, amount, __ATOMIC_SEQ_CST);
}

inline int AtomicIncrement(volatile int* value) { return AtomicAdd(value, 1); }
inline int AtomicDecrement(volatile int* value) { return AtomicAdd(value, -1); }

// True when *value held `expected` and now holds `desired`.
inline bool AtomicCompareExchange(volatile int* value, int desired, int expected)
{
    return __atomic_compare_exchange_n(value, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

template <class T>
inline bool AtomicCompareExchangePointer(T* volatile* value, T* desired, T* expected)
{
    return __atomic_compare_exchange_n(value, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

inline int AtomicLoad(const volatile int* value) { return __atomic_load_n(value, __ATOMIC_SEQ_CST); }
inline void AtomicStore(volatile int* value, int v) { __atomic_store_n(value, v, __ATOMIC_SEQ_CST); }

// GCC's ThreadSanitizer does not model fences and says so at every use; the fence stays as it is.
#if defined(__SANITIZE_THREAD__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wtsan"
#endif
inline void MemoryBarrier() { __atomic_thread_fence(__ATOMIC_SEQ_CST); }
#if defined(__SANITIZE_THREAD__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
