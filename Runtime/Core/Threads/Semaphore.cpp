/*
 * Wraps the POSIX semaphore calls behind a replaceable table and builds a counting lock on them.
 * Failures are logged, not returned, and a semaphore whose init failed turns later waits and posts
 * into a logged EINVAL that returns at once. SemaphoreLock keeps its own atomic counter and
 * reaches the semaphore only when that counter shows contention.
 */
#include "Runtime/Core/Threads/Semaphore.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Core/Utilities/Word.h"

#include <cerrno>

namespace
{
const SemaphoreCalls kSystemSemaphoreCalls = {sem_init, sem_destroy, sem_wait, sem_post, sem_trywait};
const SemaphoreCalls* g_SemaphoreCalls = &kSystemSemaphoreCalls;

void ReportSemaphoreError(const char* verb, int code, int line)
{
    LogMessage(FormatString("Failed to %s a semaphore (errno:%d)\n", verb, code), 0, "", line, kLogModeError);
}
}

const SemaphoreCalls* SetSemaphoreCalls(const SemaphoreCalls* calls)
{
    const SemaphoreCalls* previous = g_SemaphoreCalls;
    g_SemaphoreCalls = calls ? calls : &kSystemSemaphoreCalls;
    return previous;
}

Semaphore::Semaphore()
{
    m_Valid = g_SemaphoreCalls->init(&m_Semaphore, 0, 0) == 0;
    if (!m_Valid)
        ReportSemaphoreError("open", errno, 36);
}

Semaphore::~Semaphore()
{
    if (m_Valid && g_SemaphoreCalls->destroy(&m_Semaphore) != 0)
        ReportSemaphoreError("close", errno, 46);
}

void Semaphore::WaitForSignal()
{
    if (!m_Valid)
    {
        ReportSemaphoreError("wait on", EINVAL, 56);
        return;
    }
    int result;
    do
        result = g_SemaphoreCalls->wait(&m_Semaphore);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        ReportSemaphoreError("wait on", errno, 56);
}

bool Semaphore::TryWaitForSignal()
{
    if (!m_Valid)
    {
        ReportSemaphoreError("wait on", EINVAL, 76);
        return false;
    }
    int (*trywait)(sem_t*) = g_SemaphoreCalls->trywait ? g_SemaphoreCalls->trywait : sem_trywait;
    int result;
    do
        result = trywait(&m_Semaphore);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    // EAGAIN only means the count was zero, an ordinary answer that is not logged.
    if (errno != EAGAIN)
        ReportSemaphoreError("wait on", errno, 76);
    return false;
}

void Semaphore::Signal()
{
    if (!m_Valid)
    {
        ReportSemaphoreError("post to", EINVAL, 66);
        return;
    }
    if (g_SemaphoreCalls->post(&m_Semaphore) != 0)
        ReportSemaphoreError("post to", errno, 66);
}

void SemaphoreLock::Lock()
{
    // The counter holds the owner plus the waiters: the first locker moves it from 0 to 1 and owns
    // the lock, a second moves it to 2 and waits.
    if (AtomicIncrement(&m_Counter) == 1)
        return;
    m_Semaphore.WaitForSignal();
}

void SemaphoreLock::Unlock()
{
    // With one waiter the counter drops from 2 to 1 and one post passes ownership on. A post that
    // comes before the wait is kept in the semaphore's count.
    if (AtomicDecrement(&m_Counter) == 0)
        return;
    m_Semaphore.Signal();
}
