#include "Runtime/Streaming/URLForLog.h"

#include <gtest/gtest.h>

TEST(URLForLogTest, UserInformationAndQueryAreDropped)
{
    struct Case
    {
        const char* url;
        const char* logged;
    } cases[] = {
        {"http://host.example/a/scene.bundle", "http://host.example/a/scene.bundle"},
        {"https://user:secret@host.example:8080/a.bundle?token=xyz", "https://host.example:8080/a.bundle"},
        {"http://host.example/a.bundle#frag", "http://host.example/a.bundle"},
        {"http://user@host.example", "http://host.example"},
        {"http://host.example/path@3/b.bundle", "http://host.example/path@3/b.bundle"},
        {"file:///data/scene.bundle?x=1", "file:///data/scene.bundle"},
        {"scene.bundle", "scene.bundle"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.logged, URLForLog(c.url)) << c.url;
}
