// Live C-heap bytes by call stack, for a process that heaptrack cannot follow (the player under
// it stops making progress). Preloaded into the process, it records each block's size and the
// stack that asked for it, and after MALLOC_SITES_AT seconds (default 12) writes every stack that
// holds live blocks to MALLOC_SITES_OUT: "bytes count address ...", innermost frame first, then
// the process's mappings and the C library's own account of its arenas (malloc_info). With
// MALLOC_SITES_WHEN naming a file, the seconds count from when that file appears (whoever watches
// the process's output makes it). Bench/malloc-sites.py resolves and groups them.
//
//   cc -O2 -shared -fPIC -o malloc-sites.so Bench/malloc-sites.c -lpthread
//   MALLOC_SITES_OUT=sites.txt VARAV_PLAYER_WRAPPER="env LD_PRELOAD=$PWD/malloc-sites.so" Tools/run-client.sh ...
//
// No locks anywhere on the allocation path: the managed runtime stops threads with signals
// wherever they are, and a thread stopped holding a lock that the collector's thread then wants
// would hang the process. The tables are open-addressed with compare-and-swap, fixed in size and
// mapped once; the stack walk is libgcc's, which finds unwind tables without the loader's lock.
#define _GNU_SOURCE
#include <errno.h>
#include <execinfo.h>
#include <malloc.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);
extern void __libc_free(void*);

enum { kFrames = 16 };
#define kBlockSlots (1u << 23)
#define kSiteSlots (1u << 18)
#define kTomb ((uintptr_t)1)

typedef struct
{
    uintptr_t address; // 0 empty, kTomb freed
    uint32_t size;
    uint32_t site;
} Block;

typedef struct
{
    uint64_t hash; // 0 empty
    int ready;
    int depth;
    void* frames[kFrames];
} Site;

static Block* blocks;
static Site* sites;
static int enabled;
static __thread int inside;

static uint64_t Mix(uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

static uint32_t FindSite(void)
{
    void* frames[kFrames];
    int depth = backtrace(frames, kFrames);
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < depth; ++i)
        hash = Mix(hash ^ (uint64_t)(uintptr_t)frames[i]);
    if (hash == 0)
        hash = 1;
    for (uint32_t i = (uint32_t)hash & (kSiteSlots - 1), n = 0; n < kSiteSlots; i = (i + 1) & (kSiteSlots - 1), ++n)
    {
        uint64_t seen = __atomic_load_n(&sites[i].hash, __ATOMIC_ACQUIRE);
        if (seen == hash)
            return i;
        if (seen == 0)
        {
            uint64_t expected = 0;
            if (__atomic_compare_exchange_n(&sites[i].hash, &expected, hash, 0, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            {
                memcpy(sites[i].frames, frames, sizeof(void*) * (size_t)depth);
                sites[i].depth = depth;
                __atomic_store_n(&sites[i].ready, 1, __ATOMIC_RELEASE);
                return i;
            }
            if (expected == hash)
                return i;
        }
    }
    return 0;
}

static uint32_t Slot(uintptr_t address)
{
    return (uint32_t)Mix(address) & (kBlockSlots - 1);
}

static void Record(void* p, size_t size)
{
    if (!p || !enabled || inside)
        return;
    inside = 1;
    uint32_t site = FindSite();
    for (uint32_t i = Slot((uintptr_t)p), n = 0; n < kBlockSlots; i = (i + 1) & (kBlockSlots - 1), ++n)
    {
        uintptr_t seen = __atomic_load_n(&blocks[i].address, __ATOMIC_ACQUIRE);
        if (seen != 0 && seen != kTomb)
            continue;
        if (__atomic_compare_exchange_n(&blocks[i].address, &seen, (uintptr_t)p, 0, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        {
            blocks[i].size = size > 0xffffffffu ? 0xffffffffu : (uint32_t)size;
            blocks[i].site = site;
            break;
        }
    }
    inside = 0;
}

static void Forget(void* p)
{
    if (!p || !enabled)
        return;
    for (uint32_t i = Slot((uintptr_t)p), n = 0; n < kBlockSlots; i = (i + 1) & (kBlockSlots - 1), ++n)
    {
        uintptr_t seen = __atomic_load_n(&blocks[i].address, __ATOMIC_ACQUIRE);
        if (seen == 0)
            return;
        if (seen == (uintptr_t)p)
        {
            __atomic_store_n(&blocks[i].address, kTomb, __ATOMIC_RELEASE);
            return;
        }
    }
}

void* malloc(size_t size)
{
    void* p = __libc_malloc(size);
    Record(p, size);
    return p;
}

void* calloc(size_t count, size_t size)
{
    void* p = __libc_calloc(count, size);
    Record(p, count * size);
    return p;
}

void* realloc(void* old, size_t size)
{
    Forget(old);
    void* p = __libc_realloc(old, size);
    if (p)
        Record(p, size);
    return p;
}

void free(void* p)
{
    Forget(p);
    __libc_free(p);
}

void* memalign(size_t alignment, size_t size)
{
    void* p = __libc_memalign(alignment, size);
    Record(p, size);
    return p;
}

void* aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size)
{
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    Record(p, size);
    *out = p;
    return 0;
}

// The counts are taken in one pass over the table and written with the frames' raw addresses,
// then the process's mappings: resolving names here (dladdr) took seconds, during which the
// process went on and could end.
static void Write(FILE* file)
{
    uint64_t* bytes = mmap(NULL, sizeof(uint64_t) * kSiteSlots * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    uint64_t* counts = bytes + kSiteSlots;
    for (uint32_t i = 0; i < kBlockSlots; ++i)
    {
        uintptr_t address = __atomic_load_n(&blocks[i].address, __ATOMIC_ACQUIRE);
        if (address == 0 || address == kTomb)
            continue;
        bytes[blocks[i].site] += blocks[i].size;
        counts[blocks[i].site] += 1;
    }
    for (uint32_t i = 0; i < kSiteSlots; ++i)
    {
        if (!counts[i] || !__atomic_load_n(&sites[i].ready, __ATOMIC_ACQUIRE))
            continue;
        fprintf(file, "%llu %llu", (unsigned long long)bytes[i], (unsigned long long)counts[i]);
        for (int f = 0; f < sites[i].depth; ++f)
            fprintf(file, " 0x%lx", (unsigned long)(uintptr_t)sites[i].frames[f]);
        fputc('\n', file);
    }
    munmap(bytes, sizeof(uint64_t) * kSiteSlots * 2);
    fputs("# maps\n", file);
    FILE* maps = fopen("/proc/self/maps", "r");
    char line[4096];
    while (maps && fgets(line, sizeof line, maps))
        fputs(line, file);
    if (maps)
        fclose(maps);
}

static void* Watch(void* unused)
{
    (void)unused;
    inside = 1;
    const char* at = getenv("MALLOC_SITES_AT");
    const char* when = getenv("MALLOC_SITES_WHEN");
    while (when && access(when, F_OK) != 0)
        usleep(50000);
    sleep(at ? (unsigned)atoi(at) : 12u);
    const char* name = getenv("MALLOC_SITES_OUT");
    FILE* file = fopen(name ? name : "malloc-sites.txt", "w");
    if (file)
    {
        Write(file);
        // The allocator's own account beside the live blocks: what its arenas hold from the
        // system, free or in use.
        fputs("# malloc_info\n", file);
        malloc_info(0, file);
        fclose(file);
    }
    return NULL;
}

__attribute__((constructor)) static void Start(void)
{
    blocks = mmap(NULL, sizeof(Block) * kBlockSlots, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    sites = mmap(NULL, sizeof(Site) * kSiteSlots, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (blocks == MAP_FAILED || sites == MAP_FAILED)
        return;
    // The first walk loads libgcc's unwinder, which allocates.
    inside = 1;
    void* warm[2];
    backtrace(warm, 2);
    inside = 0;
    enabled = 1;
    pthread_t thread;
    pthread_create(&thread, NULL, Watch, NULL);
    pthread_detach(thread);
}
