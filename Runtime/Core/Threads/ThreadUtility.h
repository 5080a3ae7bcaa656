#pragma once
// Which thread is the main one. The thread that runs static initialisation is taken as main until
// Thread::SetCurrentThreadAsMain records another.

#include <pthread.h>

namespace CurrentThread
{
pthread_t GetID();
bool IsMainThread();
}

void SetMainThreadID(pthread_t thread);
pthread_t GetMainThreadID();
