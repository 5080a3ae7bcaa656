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
        // Without a scheme the download asks for "http://" + the text: its user information goes too.
        {"scene.bundle", "http://scene.bundle"},
        {"alice:s3cret@cdn.example/b.varav3d", "http://cdn.example/b.varav3d"},
        {"alice@cdn.example", "http://cdn.example"},
        {"cdn.example/a@2/b.varav3d?key=k", "http://cdn.example/a@2/b.varav3d"},
        // A "://" only in the query leaves the text as the download sends it, still without its user.
        {"alice:s3cret@cdn.example/b?next=http://x", "cdn.example/b"},
        // Malformed forms whose authority after the added scheme is empty or another scheme: the
        // user information further on is still what a lenient client sends.
        {"//alice:s3cret@cdn.example/b", "http:////cdn.example/b"},
        {"///alice:s3cret@cdn.example/b", "http://///cdn.example/b"},
        {"http:/alice:s3cret@cdn.example/b", "http://http:/cdn.example/b"},
        {"https:/alice:s3cret@cdn.example/b", "http://https:/cdn.example/b"},
        {"http:alice:s3cret@cdn.example/b", "http://cdn.example/b"},
        {"http:\\\\alice:s3cret@cdn.example/b", "http://http:\\\\cdn.example/b"},
        {"http:///alice:s3cret@cdn.example/b", "http:///cdn.example/b"},
        {"http://http://alice:s3cret@cdn.example/b", "http://http://cdn.example/b"},
        // A port after the host is no second scheme.
        {"http://alice:s3cret@cdn.example:8080/b", "http://cdn.example:8080/b"},
        // However the scheme is written: blanks between slashes, a doubled colon, leading blanks,
        // and a "://" further on that is no scheme at all.
        {"http:/ /alice:s3cret@cdn.example/b", "http://http:/ /cdn.example/b"},
        {"  //alice:s3cret@cdn.example/b", "http://  //cdn.example/b"},
        {"http::/alice:s3cret@cdn.example", "http://http::/cdn.example"},
        {"http:\t/alice:s3cret@cdn.example/b", "http://http:\t/cdn.example/b"},
        {"HTTP://ALICE:S3CRET@CDN.EXAMPLE/b", "HTTP://CDN.EXAMPLE/b"},
        {"alice:s3cret@cdn.example/x://y", "cdn.example/x://y"},
        {"http:// alice:s3cret@cdn.example/b", "http://cdn.example/b"},
        {"http://[::1]:8080/a@b", "http://[::1]:8080/a@b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.logged, URLForLog(c.url)) << c.url;
}

TEST(URLForLogTest, NormalizingAddsTheSchemeOnlyWhenThereIsNone)
{
    EXPECT_EQ("http://cdn.example/b", NormalizeWWWURL("cdn.example/b"));
    EXPECT_EQ("https://cdn.example/b", NormalizeWWWURL("https://cdn.example/b"));
    EXPECT_EQ("file:///data/b", NormalizeWWWURL("file:///data/b"));
}
