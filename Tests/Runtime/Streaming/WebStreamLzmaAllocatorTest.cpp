#include "Runtime/Streaming/WebStreamLzmaAllocator.h"

#include <gtest/gtest.h>

TEST(WebStreamLzmaAllocatorTest, OneDictionaryBufferIsLentAtATime)
{
    void* first = WebStreamLzmaAlloc(kWebStreamCachedDictionarySize);
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(IsWebStreamCachedDictionaryInUse());
    void* second = WebStreamLzmaAlloc(kWebStreamCachedDictionarySize);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    WebStreamLzmaFree(second);
    EXPECT_TRUE(IsWebStreamCachedDictionaryInUse());
    WebStreamLzmaFree(first);
    EXPECT_FALSE(IsWebStreamCachedDictionaryInUse());
    // Released only when it is back.
    void* again = WebStreamLzmaAlloc(kWebStreamCachedDictionarySize);
    EXPECT_EQ(first, again);
    ReleaseWebStreamCachedDictionary();
    EXPECT_TRUE(IsWebStreamCachedDictionaryInUse());
    WebStreamLzmaFree(again);
    ReleaseWebStreamCachedDictionary();
    void* other = WebStreamLzmaAlloc(kWebStreamCachedDictionarySize - 1);
    EXPECT_FALSE(IsWebStreamCachedDictionaryInUse());
    WebStreamLzmaFree(other);
}
