#pragma once
// Kernel semaphores. POSIX sem_t stands in for the first-in-first-out kernel semaphores of the
// original platform; an interrupted wait is resumed rather than reported.

#include <semaphore.h>

class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void WaitForSignal();
    // Takes one count when there is one, without waiting; false when there was none.
    bool TryWaitForSignal();
    void Signal();

private:
    sem_t m_Semaphore;
    bool m_Valid;
};

// A lock that costs one atomic add when nobody else holds it and enters the kernel only under
// contention. Not recursive.
class SemaphoreLock
{
public:
    SemaphoreLock() : m_Counter(0) {}

    void Lock();
    void Unlock();

    class AutoLock
    {
    public:
        explicit AutoLock(SemaphoreLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        SemaphoreLock& m_Lock;
    };

private:
    volatile int m_Counter;
    Semaphore m_Semaphore;
};

// Test seam over the kernel semaphore calls; each returns 0 or -1 with errno set, like sem_*.
struct SemaphoreCalls
{
    int (*init)(sem_t*, int pshared, unsigned value);
    int (*destroy)(sem_t*);
    int (*wait)(sem_t*);
    int (*post)(sem_t*);
    // Null: the system's sem_trywait.
    int (*trywait)(sem_t*) = nullptr;
};
// Null restores the system calls. Returns the previous table.
const SemaphoreCalls* SetSemaphoreCalls(const SemaphoreCalls* calls);
