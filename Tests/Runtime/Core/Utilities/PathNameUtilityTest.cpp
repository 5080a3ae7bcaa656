/*
 * Pins down the edge cases of joining, splitting and comparing slash-separated paths, using tables
 * of inputs and expected results. The helpers work on the text alone, so none of the paths needs
 * to exist.
 */
#include "Runtime/Core/Utilities/PathNameUtility.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(PathNameUtilityTest, JoinPathUsesExactlyOneSeparator)
{
    // One of two meeting slashes is dropped, and an empty side adds no separator, so joining ""
    // and "b" doesn't make the path absolute.
    const char* cases[][3] = {
        {"a/", "/b", "a/b"}, {"a", "b", "a/b"}, {"", "b", "b"}, {"a", "", "a"}, {"a/", "b", "a/b"}, {"a", "/b", "a/b"},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c[2], JoinPath(c[0], c[1])) << c[0] << " + " << c[1];
}

TEST(PathNameUtilityTest, ExtensionsLookOnlyAtTheLastComponent)
{
    struct Case
    {
        const char* path;
        const char* extension;
        const char* withoutExtension;
    } cases[] = {
        {"dir.old/file", "", "dir.old/file"}, {"a/b.tar.gz", "gz", "a/b.tar"}, {"file", "", "file"},
        {"file.", "", "file"},                {".hidden", "hidden", ""},      {"a.b/c.d", "d", "a.b/c"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.extension, GetFileExtension(c.path)) << c.path;
        EXPECT_EQ(c.withoutExtension, RemoveFileExtension(c.path)) << c.path;
    }
    EXPECT_EQ("level0.resS", AppendExtension("level0", "resS"));
    EXPECT_EQ("level0", AppendExtension("level0", ""));
}

TEST(PathNameUtilityTest, ParentAndFileName)
{
    // "/a" and "a" both have an empty parent, so the result can't tell a root from a relative
    // path. A trailing slash means an empty file name.
    const char* cases[][3] = {
        {"/a", "", "a"}, {"a/b/c", "a/b", "c"}, {"c", "", "c"}, {"a/", "a", ""}, {"", "", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c[1], GetParentPath(c[0])) << c[0];
        EXPECT_EQ(c[2], GetFileName(c[0])) << c[0];
        EXPECT_STREQ(c[2], FindFileNameInPath(c[0], std::strlen(c[0]))) << c[0];
    }
}

TEST(PathNameUtilityTest, PathStartsWithStopsAtComponentBoundaries)
{
    struct Case
    {
        const char* path;
        const char* prefix;
        bool result;
    } cases[] = {
        {"Assets/Foo/bar", "assets/foo", true}, {"Assets/Foobar", "Assets/Foo", false}, {"Assets/Foo", "assets/foo", true},
        {"Assets", "", true},                   {"Assets/Foobar", "Assets/", true},     {"As", "Assets", false},
        {"Bssets/Foo", "Assets", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, PathStartsWith(c.path, c.prefix)) << c.path << " / " << c.prefix;
}
