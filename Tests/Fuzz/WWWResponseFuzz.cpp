// libFuzzer target over the reading of a web response's header lines, as libcurl hands them to a
// request one by one: status lines, fields, repeated names, lines without a colon, endless values
// and blocks of redirects and challenges before the final one. The input is cut into lines at
// each line feed (kept, as libcurl does); each ended block's status gets its reason text.
//
// Seeds: run once with VARAV_FUZZ_SEED_DIR=<folder> set to write response headers there.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/Varav/WWWConnection.h"
#include "Tests/Fuzz/FuzzSeeds.h"

namespace
{
void WriteSeeds(const std::string& folder)
{
    WriteSeed(folder, "plain", "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 1234\r\n\r\n");
    WriteSeed(folder, "redirect", "HTTP/1.1 302 Found\r\nLocation: /b\r\n\r\nHTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nset-cookie: b=2\r\n\r\n");
    WriteSeed(folder, "challenge",
              "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"camera\", qop=\"auth\", nonce=\"abc\"\r\n\r\n");
    WriteSeed(folder, "continue", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 204\r\nX:\r\nno colon here\r\n :leading\r\n\r\n");
    WriteSeed(folder, "chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 99999999999999999999\r\n\r\n");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteSeedsWhereAsked(&WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WWWHeaderBlock block;
    const char* text = reinterpret_cast<const char*>(data);
    size_t at = 0;
    while (at < size)
    {
        const void* feed = std::memchr(text + at, '\n', size - at);
        const size_t end = feed != nullptr ? size_t(static_cast<const char*>(feed) - text) + 1 : size;
        // libcurl's buffer is its own; a copy of exactly the line lets the sanitizers see overreads.
        char* line = new char[end - at];
        std::memcpy(line, text + at, end - at);
        if (block.TakeLine(line, end - at))
            LocalizedStringForStatusCode(block.status);
        delete[] line;
        at = end;
    }
    return 0;
}
