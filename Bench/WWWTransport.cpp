// 100 MB from the loopback test server through the platform transport (iPhoneWWW over the libcurl
// connection: the worker's blocks posted to the main run loop, appended to the delegate's buffer
// and handed to the web-stream check) against libcurl alone writing into a std::vector on the
// calling thread. Both report MB/s; the ratio is the transport's own cost.
//
//   BenchWWWTransport [--benchmark_...]   (run by hand, never from the tests)

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdlib>
#include <vector>

#include "Classes/Varav/iPhoneWWW.h"
#include "Platform/HostKit/RunLoop.h"
#include "Runtime/Streaming/WWW.h"
#include "Tools/HttpTestServer/HttpTestServer.h"

namespace
{
constexpr size_t kBytes = 100u * 1024u * 1024u;

HttpTestServer& Server()
{
    static HttpTestServer* server = [] {
        HttpTestServer* made = new HttpTestServer(false, 100000, 3600.0);
        HttpTestResponse response;
        response.body.resize(kBytes);
        for (size_t i = 0; i < kBytes; ++i)
            response.body[i] = uint8_t(i * 2654435761u >> 24);
        made->Serve("/big", response);
        return made;
    }();
    return *server;
}

void ThroughTransport(benchmark::State& state)
{
    const std::string url = Server().URL("/big");
    InstallWWWTransport();
    for (auto _ : state)
    {
        WWW* request = CreateWWWRequest(url, nullptr, -1, WWWHeaders(), false, 0, 0);
        while (!request->IsDone())
            HostRunLoop::RunOneTurn(0.001);
        if (request->GetError() != nullptr || request->GetSize() != kBytes)
            std::abort();
        request->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

size_t Append(char* bytes, size_t size, size_t count, void* data)
{
    std::vector<uint8_t>& out = *static_cast<std::vector<uint8_t>*>(data);
    out.insert(out.end(), bytes, bytes + size * count);
    return size * count;
}

void CurlIntoVector(benchmark::State& state)
{
    const std::string url = Server().URL("/big");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (auto _ : state)
    {
        std::vector<uint8_t> body;
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);
        if (curl_easy_perform(easy) != CURLE_OK || body.size() != kBytes)
            std::abort();
        curl_easy_cleanup(easy);
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
}

BENCHMARK(ThroughTransport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CurlIntoVector)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
