/*
 * Runs HTTP, HTTPS and file requests through libcurl on one background thread and brings their
 * results back to a delegate on the main thread, which collects the body and reports to an
 * iPhoneWWW object. The start functions near the end make a delegate, let a provider build the
 * request and open a connection, which shares a Transfer with the worker. Curl callbacks turn
 * headers, body and upload progress into queued events, and Pump delivers these in order until the
 * transfer is cancelled. A 401 challenge takes the transfer down, after which the delegate
 * restarts it with a credential or accepts the refusal. Class names, limits and accepted
 * certificates are process-wide, have no lock and are read when a request starts.
 */
#include "Classes/Varav/WWWConnection.h"

#include <curl/curl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "Classes/Varav/iPhoneWWW.h"
#include "Platform/HostKit/RunLoop.h"

namespace
{
const char* const kSourceName = "Classes/Varav/WWWConnection";

// Aborts the process after printing, so the code after a failed assertion runs only when another
// handler has been installed and returns.
void DefaultAssertionHandler(const char* method, const char* file, int line, const char* description)
{
    std::fprintf(stderr, "*** Assertion failure in %s, %s:%d\n%s\n", method, file, line, description);
    std::abort();
}

WWWAssertionHandler gAssertionHandler = &DefaultAssertionHandler;

// The settings below are function-local statics, built on first use, so a static initialiser in
// another source file can set or register something before this file's own globals exist. The name
// must match a key of DelegateClasses exactly, case included.
std::string& DelegateClassName()
{
    static std::string name = "VaravWWWConnectionDelegate";
    return name;
}

std::string& ProviderClassName()
{
    static std::string name = "VaravWWWRequestDefaultProvider";
    return name;
}

WWWTransferLimits& TransferLimits()
{
    static WWWTransferLimits limits;
    return limits;
}

std::vector<std::string>& AcceptedCertificates()
{
    static std::vector<std::string> certificates;
    return certificates;
}

VaravWWWConnectionDelegate* NewPlainDelegate() { return new VaravWWWConnectionDelegate(); }
VaravWWWConnectionDelegate* NewSelfSignedDelegate() { return new VaravWWWConnectionSelfSignedCertDelegate(); }
VaravWWWRequestProvider* NewDefaultProvider() { return new VaravWWWRequestDefaultProvider(); }

std::map<std::string, WWWDelegateFactory>& DelegateClasses()
{
    static std::map<std::string, WWWDelegateFactory> classes = {
        {"VaravWWWConnectionDelegate", &NewPlainDelegate},
        {"VaravWWWConnectionSelfSignedCertDelegate", &NewSelfSignedDelegate}};
    return classes;
}

std::map<std::string, WWWProviderFactory>& ProviderClasses()
{
    static std::map<std::string, WWWProviderFactory> classes = {{"VaravWWWRequestDefaultProvider", &NewDefaultProvider}};
    return classes;
}

// Compares header names without regard to case, since HTTP treats "Content-Length" and
// "content-length" as one name. The lambda takes unsigned char because tolower is undefined for
// negative char values.
bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

struct URLParts
{
    bool valid = false;
    bool hasUser = false;
    std::string scheme, host, port;
};

// Splits a URL into lower-case scheme and host plus port, so that the parts can be compared
// directly. A URL that curl cannot parse leaves valid false and the strings empty.
URLParts ParseURL(const std::string& url)
{
    URLParts parts;
    CURLU* handle = curl_url();
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS) == CURLUE_OK)
    {
        char* text = nullptr;
        parts.valid = true;
        if (curl_url_get(handle, CURLUPART_SCHEME, &text, 0) == CURLUE_OK)
            parts.scheme = text;
        curl_free(text);
        // Nulling the pointer after each free keeps the next curl_free from releasing the same
        // string again should the get before it deliver nothing.
        text = nullptr;
        if (curl_url_get(handle, CURLUPART_HOST, &text, 0) == CURLUE_OK)
            parts.host = text;
        curl_free(text);
        text = nullptr;
        // CURLU_DEFAULT_PORT fills in the scheme's port when the URL names none: https without a
        // port yields "443", the same as one that spells it out.
        if (curl_url_get(handle, CURLUPART_PORT, &text, CURLU_DEFAULT_PORT) == CURLUE_OK)
            parts.port = text;
        curl_free(text);
        text = nullptr;
        parts.hasUser = curl_url_get(handle, CURLUPART_USER, &text, 0) == CURLUE_OK;
        curl_free(text);
        for (char& c : parts.scheme)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : parts.host)
            c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    curl_url_cleanup(handle);
    return parts;
}

// Decides whether URL credentials may be sent. Scheme, host and port must all agree, so http and
// https on one host differ, and two URLs that fail to parse do not match either.
bool SameOrigin(const std::string& a, const std::string& b)
{
    const URLParts first = ParseURL(a);
    const URLParts second = ParseURL(b);
    return first.valid && second.valid && first.scheme == second.scheme && first.host == second.host &&
           first.port == second.port;
}

enum EventKind
{
    kEventResponse,
    kEventData,
    kEventSent,
    kEventChallenge,
    kEventFinished,
    kEventFailed
};

// One report on its way from the worker to the main thread. The kind decides which of the fields
// carry a meaning; the others keep their defaults.
struct Event
{
    explicit Event(EventKind what) : kind(what) {}

    EventKind kind;
    VaravURLResponse response;
    WWWBodyBuffer bytes;
    // For kEventSent: the bytes sent since the previous report, the bytes sent so far and the size
    // of the whole upload.
    int64_t written = 0;
    int64_t total = 0;
    int64_t expected = 0;
    std::string text;
    VaravURLAuthenticationChallenge challenge;
};

// Counts transfers handed to the worker and not yet let go. Add raises it once, and exactly one of
// three places lowers it again: Discard, the skipping of an already cancelled command in Run, or
// the dropping of queued commands in Stop.
std::atomic<int> gRunning{0};
}

// The state of one request, held through shared pointers by its connection, the worker's queue and
// map, and posted pumps, so it outlives a connection deleted in the middle of a transfer.
// Ownership of the plain fields alternates: the main thread fills them before Add, the worker uses
// them until Complete posts its last event, and after a challenge the main thread may change them
// again.
struct VaravURLConnection::Transfer
{
    // Main thread.
    VaravWWWConnectionDelegate* delegate = nullptr;
    // Both raw pointers are good only while cancelled is false: deleting the connection cancels
    // first, and Pump checks the flag before it uses either of them.
    VaravURLConnection* connection = nullptr;
    // Goes from false to true once and is not reset, so a cancelled transfer cannot be restarted.
    // The main thread sets it, and the worker reads it to stop early.
    std::atomic<bool> cancelled{false};

    // Set on the main thread while the worker does not hold the transfer.
    std::string url;
    std::string method;
    std::vector<std::string> headerLines;
    std::vector<uint8_t> body;
    std::vector<std::string> anchors;
    std::string user;
    std::string password;
    long authMode = 0;

    // Worker thread.
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    // Libcurl writes its error text here while the handle lives, so the buffer belongs to the
    // transfer and not to a function's stack.
    char errors[CURL_ERROR_SIZE] = {};
    WWWHeaderBlock block;
    bool responseSent = false;
    bool stoppedForChallenge = false;
    // Written by the worker before it posts the challenge event and read on the main thread
    // afterwards, for the Digest answer or as the final response when the challenge is refused.
    VaravURLResponse challengeResponse;
    std::string challengeMethod;
    // The upload count last reported; -1 means that none has been reported since the transfer
    // started.
    curl_off_t lastUploaded = -1;
    // The limits as they were when the request was made, and the body bytes taken since the
    // transfer (or its last restart for a challenge) began.
    WWWTransferLimits limits;
    uint64_t received = 0;
    bool tooLarge = false;

    // Both threads: what waits for the main thread.
    std::mutex lock;
    std::deque<Event> events;
    // True while a pump is booked and has not yet taken the events, which keeps a burst of events
    // down to one call on the main thread.
    bool pumpPosted = false;
};

namespace
{
typedef VaravURLConnection::Transfer Transfer;

void Pump(const std::shared_ptr<Transfer>& transfer);

// Queues an event and books a pump if none is waiting. Data is merged only into the last queued
// event, so it cannot overtake a response, a progress report or the end: response, data, data
// becomes response, data.
void Post(const std::shared_ptr<Transfer>& transfer, Event&& event)
{
    bool post = false;
    {
        std::lock_guard<std::mutex> guard(transfer->lock);
        // Blocks of data that the main thread has not taken yet go as one.
        if (event.kind == kEventData && !transfer->events.empty() && transfer->events.back().kind == kEventData)
        {
            transfer->events.back().bytes.append(event.bytes.data(), event.bytes.size());
        }
        else
            transfer->events.push_back(std::move(event));
        if (!transfer->pumpPosted)
        {
            transfer->pumpPosted = true;
            post = true;
        }
    }
    // Booked outside the lock because Pump takes the same mutex. The lambda's copy of the shared
    // pointer keeps the transfer alive until the pump has run.
    if (post)
        HostRunLoop::PerformOnMainThread([transfer] { Pump(transfer); });
}

void Dispatch(Transfer& transfer, Event& event)
{
    VaravWWWConnectionDelegate* delegate = transfer.delegate;
    VaravURLConnection* connection = transfer.connection;
    switch (event.kind)
    {
    case kEventResponse: delegate->connectionDidReceiveResponse(connection, event.response); break;
    case kEventData:
        delegate->connectionDidReceiveBlock(connection, event.bytes);
        // Whatever the delegate did not take goes now, not when the whole batch is done.
        event.bytes.clear();
        break;
    case kEventSent: delegate->connectionDidSendBodyData(connection, event.written, event.total, event.expected); break;
    case kEventChallenge:
        // The worker leaves the sender unset. It is filled in here because the delegate gives its
        // answer by calling back into this connection.
        event.challenge.sender = connection;
        delegate->connectionDidReceiveAuthenticationChallenge(connection, event.challenge);
        break;
    case kEventFinished: delegate->connectionDidFinishLoading(connection); break;
    case kEventFailed: delegate->connectionDidFailWithError(connection, event.text); break;
    }
}

// Takes the whole queue in one swap and delivers it without holding the lock, so the worker can go
// on posting while delegates run, and a delegate may call into the connection, which itself posts
// events.
void Pump(const std::shared_ptr<Transfer>& transfer)
{
    std::deque<Event> events;
    {
        std::lock_guard<std::mutex> guard(transfer->lock);
        events.swap(transfer->events);
        // Cleared under the same lock as the swap: an event posted afterwards finds false and
        // books a new pump. Cleared outside it, an event could land in the queue with nobody
        // coming to fetch it.
        transfer->pumpPosted = false;
    }
    for (Event& event : events)
    {
        // A delegate may cancel in any report, and then hears nothing more.
        if (transfer->cancelled.load())
            return;
        Dispatch(*transfer, event);
    }
}

// Lets StopWWWConnectionWorker find out whether there is a worker without calling Get, which would
// create one just to stop it.
std::atomic<bool> gWorkerMade{false};

// The worker: one thread and one multi handle for every transfer of the process.
class Worker
{
public:
    static Worker& Get()
    {
        static Worker worker;
        return worker;
    }

    void Add(const std::shared_ptr<Transfer>& transfer)
    {
        ++gRunning;
        Command(transfer, true);
    }
    void Remove(const std::shared_ptr<Transfer>& transfer) { Command(transfer, false); }

private:
    Worker()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_Multi = curl_multi_init();
        // The thread starts last because Run uses m_Multi at once. The other members have been
        // initialised before the constructor's body begins.
        m_Thread = std::thread([this] { Run(); });
        gWorkerMade = true;
    }
    ~Worker()
    {
        Stop();
        curl_multi_cleanup(m_Multi);
    }

public:
    // Ends the thread and lets go of every transfer it holds, on the calling thread: the player's
    // shutdown does this before the engine's memory goes, which a transfer freed on the worker
    // would otherwise still use. A transfer added later starts the thread again.
    void Stop()
    {
        // Declared outside the locked blocks so that the last references to dropped transfers go
        // at the end of the function, after the mutex has been released.
        std::vector<std::pair<std::shared_ptr<Transfer>, bool>> dropped;
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            // A second Stop, or the destructor after an explicit Stop, finds no joinable thread
            // and has nothing left to do.
            if (!m_Thread.joinable())
                return;
            m_Stop = true;
        }
        curl_multi_wakeup(m_Multi);
        // From here on no worker thread exists, so the multi handle and m_Running, which have no
        // lock, may be used on the calling thread.
        m_Thread.join();
        for (auto& running : m_Running)
            Discard(*running.second);
        m_Running.clear();
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            dropped.swap(m_Commands);
            m_Stop = false;
        }
        // A queued add was counted but has no curl handle yet, so it is uncounted here and not
        // through Discard. Removals were not counted.
        for (auto& command : dropped)
            if (command.second)
                --gRunning;
    }

private:

    // A wake-up is a system call, and a frame may start and end many transfers (every snapshot
    // camera asks again as soon as its picture is in). Commands that find others still queued
    // ride on the wake-up those had: the worker takes every queued command once it wakes.
    void Command(const std::shared_ptr<Transfer>& transfer, bool add)
    {
        bool wake = false;
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            wake = m_Commands.empty();
            m_Commands.push_back({transfer, add});
            // Starts the thread again after a Stop. While a Stop is still joining, m_Stop is set
            // and no second thread is made.
            if (!m_Thread.joinable() && !m_Stop)
                m_Thread = std::thread([this] { Run(); });
        }
        if (wake)
            curl_multi_wakeup(m_Multi);
    }

    // Takes a transfer off libcurl. The easy handle must leave the multi handle before it is
    // cleaned up, and the header list is freed last because the handle refers to it. Runs on the
    // worker, or on the thread that has just joined it.
    void Discard(Transfer& transfer)
    {
        curl_multi_remove_handle(m_Multi, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        curl_slist_free_all(transfer.headerList);
        transfer.easy = nullptr;
        transfer.headerList = nullptr;
        --gRunning;
    }

    void Start(const std::shared_ptr<Transfer>& transfer);
    void Complete(const std::shared_ptr<Transfer>& transfer, CURLcode result);

    // Each round takes the queued commands, lets curl work, finishes what is done and then sleeps
    // until there is activity. Curl handles are used without a lock, which holds because they are
    // started, driven and completed on this thread.
    void Run()
    {
        for (;;)
        {
            std::vector<std::pair<std::shared_ptr<Transfer>, bool>> commands;
            {
                std::lock_guard<std::mutex> guard(m_Lock);
                if (m_Stop)
                    return;
                // Swapping empties the shared queue, so the next Command sees it empty and sends a
                // wake-up of its own.
                commands.swap(m_Commands);
            }
            for (auto& command : commands)
            {
                if (command.second)
                {
                    // Cancelled before it was started: no handle exists, so only the count is
                    // corrected. The removal queued behind it then finds nothing in m_Running and
                    // passes without effect.
                    if (command.first->cancelled.load())
                        --gRunning;
                    else
                        Start(command.first);
                    continue;
                }
                for (auto it = m_Running.begin(); it != m_Running.end(); ++it)
                {
                    if (it->second != command.first)
                        continue;
                    Discard(*it->second);
                    m_Running.erase(it);
                    break;
                }
            }
            int running = 0;
            curl_multi_perform(m_Multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(m_Multi, &left))
            {
                if (message->msg != CURLMSG_DONE)
                    continue;
                auto it = m_Running.find(message->easy_handle);
                if (it == m_Running.end())
                    continue;
                // The transfer and the result are copied first, because erasing the entry drops
                // the map's reference and removing the handle in Discard invalidates the message.
                std::shared_ptr<Transfer> transfer = it->second;
                const CURLcode result = message->data.result;
                m_Running.erase(it);
                Complete(transfer, result);
            }
            // Returns early on socket activity or on curl_multi_wakeup, also when the wake-up came
            // just before the call. The 1000 ms are therefore a ceiling for an idle wait and not a
            // delay for new commands.
            curl_multi_poll(m_Multi, nullptr, 0, 1000, nullptr);
        }
    }

    CURLM* m_Multi = nullptr;
    std::thread m_Thread;
    std::mutex m_Lock;
    bool m_Stop = false;
    std::vector<std::pair<std::shared_ptr<Transfer>, bool>> m_Commands;
    std::map<CURL*, std::shared_ptr<Transfer>> m_Running;
};

std::string Trimmed(const char* begin, size_t length)
{
    while (length > 0 && (begin[length - 1] == '\r' || begin[length - 1] == '\n'))
        --length;
    return std::string(begin, length);
}

// Tells the header block of a redirect that curl follows by itself from one that is the final
// answer. A 302 without a Location leads nowhere and so counts as an answer; 304 is not in the
// list.
bool IsFollowedRedirect(int status, const WWWHeaderDictionary& headers)
{
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308)
        return false;
    for (const auto& field : headers)
        if (SameName(field.first, "Location"))
            return true;
    return false;
}

const std::string* FindHeader(const WWWHeaderDictionary& headers, const char* name)
{
    for (const auto& field : headers)
        if (SameName(field.first, name))
            return &field.second;
    return nullptr;
}

// The path and query a request names, as curl sends them.
std::string RequestTarget(const std::string& url)
{
    std::string target;
    CURLU* handle = curl_url();
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS) == CURLUE_OK)
    {
        char* text = nullptr;
        if (curl_url_get(handle, CURLUPART_PATH, &text, 0) == CURLUE_OK)
            target = text;
        curl_free(text);
        text = nullptr;
        // Path and query are joined without the fragment: "/a?b=1#c" gives "/a?b=1". The Digest
        // response is a hash over this text, so a difference from the request line would make the
        // server reject it.
        if (curl_url_get(handle, CURLUPART_QUERY, &text, 0) == CURLUE_OK)
            target += std::string("?") + text;
        curl_free(text);
    }
    curl_url_cleanup(handle);
    return target.empty() ? "/" : target;
}

// Hashes the text and writes each byte as two lower-case digits, the high half first: the byte
// 0x3f becomes "3f", and the 16 bytes of an MD5 digest become 32 characters.
std::string MD5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i)
        hex += {kDigits[digest[i] >> 4], kDigits[digest[i] & 15]};
    return hex;
}

// The parameters of the Digest challenge in a WWW-Authenticate value, names in lower case; empty
// when it holds none.
std::map<std::string, std::string> DigestChallenge(const std::string& header)
{
    std::map<std::string, std::string> parameters;
    // Only a scheme name that starts the value or follows a comma opens a challenge.
    size_t at = std::string::npos;
    for (size_t found = header.find("Digest "); found != std::string::npos; found = header.find("Digest ", found + 1))
    {
        size_t before = found;
        while (before > 0 && header[before - 1] == ' ')
            --before;
        if (before == 0 || header[before - 1] == ',')
        {
            at = found;
            break;
        }
    }
    if (at == std::string::npos)
        return parameters;
    // Steps over the seven characters of "Digest " to the first parameter name.
    at += 7;
    while (at < header.size())
    {
        while (at < header.size() && (header[at] == ' ' || header[at] == ','))
            ++at;
        const size_t equals = header.find('=', at);
        const size_t space = header.find(' ', at);
        // A name without '=' before the next space starts the next challenge.
        if (equals == std::string::npos || (space != std::string::npos && space < equals))
            break;
        std::string name = header.substr(at, equals - at);
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        std::string value;
        at = equals + 1;
        if (at < header.size() && header[at] == '"')
        {
            // Commas and spaces inside quotes belong to the value, so qop="auth,auth-int" stays
            // one parameter. A backslash is dropped and the character after it kept, which Quoted
            // reverses when the value is sent back.
            for (++at; at < header.size() && header[at] != '"'; ++at)
            {
                if (header[at] == '\\' && at + 1 < header.size())
                    ++at;
                value += header[at];
            }
            ++at;
        }
        else
        {
            // An unquoted value runs up to the next comma. The outer loop skips that comma
            // together with the spaces around it.
            const size_t end = header.find(',', at);
            value = header.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? header.size() : end;
        }
        parameters[name] = value;
    }
    return parameters;
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The Authorization value answering an MD5 Digest challenge with qop "auth" (RFC 7616), or with
// the older form when the server offers no qop. Empty for anything else, which curl answers.
std::string DigestAuthorization(const std::string& challenge, const std::string& user, const std::string& password,
                                const std::string& method, const std::string& target)
{
    std::map<std::string, std::string> p = DigestChallenge(challenge);
    // Without a nonce there is nothing to hash against, and an algorithm other than MD5 is left to
    // curl by returning an empty string. A challenge that names no algorithm counts as MD5.
    const auto algorithm = p.find("algorithm");
    if (p.count("nonce") == 0 || (algorithm != p.end() && algorithm->second != "MD5" && algorithm->second != "md5"))
        return std::string();
    bool offersAuth = false;
    const std::string qop = p["qop"];
    // Walks the comma-separated options and trims spaces around each. For "auth,auth-int" the
    // first pass takes positions 0 to 3 and finds "auth"; the second starts at 5 and takes
    // "auth-int"; then at is 14, past the size of 13, and the loop ends.
    for (size_t at = 0; at <= qop.size();)
    {
        size_t end = qop.find(',', at);
        if (end == std::string::npos)
            end = qop.size();
        std::string option = qop.substr(at, end - at);
        option.erase(0, option.find_first_not_of(' '));
        option.erase(option.find_last_not_of(' ') + 1);
        offersAuth = offersAuth || option == "auth";
        at = end + 1;
    }
    // The server insists on a protection other than plain "auth", for instance only "auth-int",
    // which is not computed here.
    if (!qop.empty() && !offersAuth)
        return std::string();
    // The first hash binds user, realm and password, the second method and target. A changed
    // method or URL therefore needs a new answer.
    const std::string ha1 = MD5Hex(user + ":" + p["realm"] + ":" + password);
    const std::string ha2 = MD5Hex(method + ":" + target);
    std::string answer = "Digest username=" + Quoted(user) + ", realm=" + Quoted(p["realm"]) + ", nonce=" + Quoted(p["nonce"]) +
                         ", uri=" + Quoted(target);
    if (offersAuth)
    {
        unsigned char bytes[8] = {};
        RAND_bytes(bytes, sizeof(bytes));
        static const char kDigits[] = "0123456789abcdef";
        std::string cnonce;
        for (unsigned char b : bytes)
            cnonce += {kDigits[b >> 4], kDigits[b & 15]};
        // The use count of this nonce, eight hex digits as the scheme demands. It goes into the
        // hash as well as into the header, and both must be the same text.
        const std::string count = "00000001";
        answer += ", qop=auth, nc=" + count + ", cnonce=" + Quoted(cnonce) + ", response=" +
                  Quoted(MD5Hex(ha1 + ":" + p["nonce"] + ":" + count + ":" + cnonce + ":auth:" + ha2));
    }
    else
        answer += ", response=" + Quoted(MD5Hex(ha1 + ":" + p["nonce"] + ":" + ha2));
    // Echoed in the server's own spelling, and only if the server sent it. The iterator is still
    // good although p["realm"] may have inserted an entry, because inserting into a std::map
    // invalidates none.
    if (algorithm != p.end())
        answer += ", algorithm=" + algorithm->second;
    if (p.count("opaque") != 0)
        answer += ", opaque=" + Quoted(p["opaque"]);
    return answer;
}

VaravURLResponse BlockResponse(Transfer& transfer)
{
    VaravURLResponse response;
    response.isHTTP = true;
    response.statusCode = transfer.block.status;
    response.headerFields = transfer.block.headers;
    // The announced length is used only when the body is not chunked; with chunked coding the
    // header does not give the body's size, and expectedContentLength keeps its default.
    const std::string* length = FindHeader(transfer.block.headers, "Content-Length");
    const std::string* coding = FindHeader(transfer.block.headers, "Transfer-Encoding");
    if (length != nullptr && (coding == nullptr || coding->find("chunked") == std::string::npos))
        response.expectedContentLength = std::strtoll(length->c_str(), nullptr, 10);
    char* effective = nullptr;
    // After redirects this is the URL that really answered. The same-origin check for credentials
    // depends on it, since a challenge takes its url from here.
    curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &effective);
    response.url = effective != nullptr ? effective : transfer.url;
    return response;
}

std::shared_ptr<Transfer> Owner(void* data)
{
    return *static_cast<std::shared_ptr<Transfer>*>(data);
}

// Called by curl for each header line of every response, redirects and interim ones included. Only
// the blank line that ends a block leads further, and only a final answer is reported. Returning a
// value other than the length makes curl end the transfer with an error, which is used here to
// stop on purpose.
size_t OnHeaderLine(char* buffer, size_t size, size_t count, void* data)
{
    std::shared_ptr<Transfer> transfer = Owner(data);
    const size_t length = size * count;
    if (!transfer->block.TakeLine(buffer, length))
        return length;

    // The end of one response's headers.
    const int status = transfer->block.status;
    // Interim answers such as 100 and redirects that curl follows are passed over; another header
    // block comes after them.
    if (status < 200 || IsFollowedRedirect(status, transfer->block.headers))
        return length;
    if (status == 401)
    {
        if (const std::string* asked = FindHeader(transfer->block.headers, "WWW-Authenticate"))
        {
            transfer->stoppedForChallenge = true;
            transfer->challengeResponse = BlockResponse(*transfer);
            // Several WWW-Authenticate headers arrive here joined with commas, and the scheme that
            // stands first decides. "Basic realm=..., Digest ..." counts as Basic.
            transfer->challengeMethod = asked->compare(0, 5, "Basic") == 0    ? "NSURLAuthenticationMethodHTTPBasic"
                                        : asked->compare(0, 6, "Digest") == 0 ? "NSURLAuthenticationMethodHTTPDigest"
                                                                              : "NSURLAuthenticationMethodDefault";
            // Stops this transfer; the challenge goes out when the worker has taken it down.
            return 0;
        }
    }
    // Built before the size check, which needs the announced length. Only 2xx answers are refused
    // by announcement, so an error status still reaches the delegate; OnBodyBytes limits the body
    // of either.
    VaravURLResponse response = BlockResponse(*transfer);
    if (status >= 200 && status <= 299 && response.expectedContentLength > 0 &&
        uint64_t(response.expectedContentLength) > transfer->limits.maxBodyBytes)
    {
        // Refused on its announcement: nothing of it is received.
        transfer->tooLarge = true;
        return 0;
    }
    transfer->responseSent = true;
    Event event{kEventResponse};
    event.response = std::move(response);
    Post(transfer, std::move(event));
    return length;
}

// Makes up a response for transfers that report no HTTP headers, such as files, so that the
// delegate hears of a response before data or the end. The length is curl's own, -1 when unknown.
void SendNonHTTPResponse(const std::shared_ptr<Transfer>& transfer)
{
    transfer->responseSent = true;
    Event event{kEventResponse};
    event.response.isHTTP = false;
    event.response.statusCode = 200;
    curl_off_t length = -1;
    curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    event.response.expectedContentLength = length;
    event.response.url = transfer->url;
    Post(transfer, std::move(event));
}

size_t OnBodyBytes(char* buffer, size_t size, size_t count, void* data)
{
    std::shared_ptr<Transfer> transfer = Owner(data);
    const size_t length = size * count;
    if (transfer->cancelled.load())
        return 0;
    // Counts before queueing and so catches bodies with no announced or a wrong length. With a
    // limit of 1000, 900 bytes followed by 100 pass, while 900 followed by 200 make 1100 and end
    // the transfer.
    transfer->received += length;
    if (transfer->received > transfer->limits.maxBodyBytes)
    {
        transfer->tooLarge = true;
        return 0;
    }
    if (!transfer->responseSent)
        SendNonHTTPResponse(transfer);
    Event event{kEventData};
    event.bytes.append(reinterpret_cast<const uint8_t*>(buffer), length);
    Post(transfer, std::move(event));
    return length;
}

// Curl calls this regularly even when no data flows, which is how a cancelled transfer stops while
// it waits; a non-zero result aborts it.
int OnProgress(void* data, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
{
    std::shared_ptr<Transfer> transfer = Owner(data);
    if (transfer->cancelled.load())
        return 1;
    if (!transfer->responseSent && uploadTotal > 0 && uploaded > transfer->lastUploaded && uploaded > 0)
    {
        Event event{kEventSent};
        // The difference to the last report, with the starting -1 taken as 0: progress at 1000 and
        // then 1500 reports 1000 and then 500 bytes written.
        event.written = uploaded - std::max<curl_off_t>(transfer->lastUploaded, 0);
        event.total = uploaded;
        event.expected = uploadTotal;
        transfer->lastUploaded = uploaded;
        Post(transfer, std::move(event));
    }
    return 0;
}

// Adds the accepted certificates to the store curl has prepared for this connection, so they count
// in addition to the usual roots and do not replace them.
CURLcode OnSSLContext(CURL*, void* context, void* data)
{
    std::shared_ptr<Transfer> transfer = Owner(data);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context));
    for (const std::string& pem : transfer->anchors)
    {
        BIO* text = BIO_new_mem_buf(pem.data(), int(pem.size()));
        // One text may hold several certificates; the loop reads until no further one is found.
        // The store takes its own reference, hence the free after adding.
        while (X509* certificate = PEM_read_bio_X509(text, nullptr, nullptr, nullptr))
        {
            X509_STORE_add_cert(store, certificate);
            X509_free(certificate);
        }
        BIO_free(text);
    }
    return CURLE_OK;
}

// The shared pointer that the callbacks receive lives in the map entry's neighbour: one per
// running transfer, freed with the handle.
std::map<CURL*, std::unique_ptr<std::shared_ptr<Transfer>>>& CallbackOwners()
{
    // Touched only from Start and Complete, which run on the worker thread, so it needs no lock.
    static std::map<CURL*, std::unique_ptr<std::shared_ptr<Transfer>>> owners;
    return owners;
}

// Builds the curl handle from the transfer's fields. It runs again for the same transfer after a
// credential was given, so whatever the first attempt left in the worker's fields is reset first.
void Worker::Start(const std::shared_ptr<Transfer>& transfer)
{
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    transfer->block = WWWHeaderBlock();
    transfer->responseSent = false;
    transfer->stoppedForChallenge = false;
    transfer->lastUploaded = -1;
    transfer->errors[0] = 0;
    transfer->received = 0;
    transfer->tooLarge = false;
    auto& owner = CallbackOwners()[easy];
    // Curl's callbacks take a plain pointer, so a shared pointer of its own on the heap stands
    // behind it; it must stay at its address for as long as the handle can call back.
    owner.reset(new std::shared_ptr<Transfer>(transfer));
    void* data = owner.get();

    curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // The first URL may be a file, but a redirect may not lead to one: otherwise a server could
    // make the client read a local file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    // Keeps libcurl from using signals for its timeouts, which would not be sound in a program
    // with several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 60L);
    // A byte now and then is no transfer: a server that trickles holds the request, and every
    // coroutine waiting for it, for as long as it likes unless the rate itself is bounded. The
    // overall bound ends what neither catches (a server that answers just fast enough for ever).
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, transfer->limits.lowSpeedBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, transfer->limits.lowSpeedSeconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, transfer->limits.overallSeconds);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errors);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, data);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBodyBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, data);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, data);
    // Despite its name this switches progress reports on; with the default of 1 OnProgress would
    // not be called, and neither upload reports nor the cancelling of a silent transfer would
    // work.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (transfer->method == "POST")
    {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer->body.size()));
        // Curl keeps this pointer and does not copy the bytes. The transfer's body must stay
        // unchanged until the handle is gone.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.data());
    }
    else if (transfer->method != "GET")
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, transfer->method.c_str());
    for (const std::string& line : transfer->headerLines)
        transfer->headerList = curl_slist_append(transfer->headerList, line.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
    if (!transfer->user.empty())
    {
        curl_easy_setopt(easy, CURLOPT_USERNAME, transfer->user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, transfer->password.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, transfer->authMode);
        // Redirects to another origin never carry the credential.
        curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    }
    if (!transfer->anchors.empty())
    {
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &OnSSLContext);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, data);
        // A connection or session trusted through the extra anchors serves no other transfer.
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    }
    // The map's reference keeps the transfer alive while curl works on it, and its key is how Run
    // gets from a finished handle back to the transfer.
    m_Running[easy] = transfer;
    curl_multi_add_handle(m_Multi, easy);
}

// Ends a transfer that curl has finished with and posts its last event: a challenge, the end or an
// error. A challenge is looked at before the result, because stopping for it makes curl report an
// error that is none.
void Worker::Complete(const std::shared_ptr<Transfer>& transfer, CURLcode result)
{
    const bool cancelled = transfer->cancelled.load();
    const bool challenge = transfer->stoppedForChallenge;
    // An empty file brings no body bytes, so its response has not gone out yet. This must come
    // before Discard, as it still asks the handle for the length.
    if (!cancelled && !challenge && result == CURLE_OK && !transfer->responseSent)
        SendNonHTTPResponse(transfer);
    const std::string errors = transfer->errors;
    // Kept because Discard clears transfer->easy, while the owner entry is found by this handle.
    // The owner goes only after the handle, since callbacks could use it until then.
    CURL* easy = transfer->easy;
    Discard(*transfer);
    CallbackOwners().erase(easy);
    if (cancelled)
        return;
    // Discard has already let go of the handle, so when the main thread sees this event the
    // transfer is free to be changed and added again.
    if (challenge)
    {
        Event event{kEventChallenge};
        event.challenge.authenticationMethod = transfer->challengeMethod;
        event.challenge.url = transfer->challengeResponse.url;
        event.response = transfer->challengeResponse;
        Post(transfer, std::move(event));
        return;
    }
    if (result == CURLE_OK)
    {
        Post(transfer, Event{kEventFinished});
        return;
    }
    Event event{kEventFailed};
    if (transfer->tooLarge)
    {
        // What arrived of it and still waits for the main thread goes at once.
        std::lock_guard<std::mutex> guard(transfer->lock);
        // Only data is removed. A response still in the queue stays, so the delegate hears of it
        // and then of the error.
        for (auto it = transfer->events.begin(); it != transfer->events.end();)
            it = it->kind == kEventData ? transfer->events.erase(it) : it + 1;
        event.text = WWWBodyTooLargeText(transfer->limits.maxBodyBytes);
    }
    else
        event.text = !errors.empty() ? errors : curl_easy_strerror(result);
    Post(transfer, std::move(event));
}
}

WWWBodyBuffer::~WWWBodyBuffer() { clear(); }

// Makes room for at least the given capacity and keeps the contents. On failure it returns false
// and leaves the old bytes, size and capacity as they were.
bool WWWBodyBuffer::reserve(size_t capacity)
{
    if (capacity <= m_Capacity)
        return true;
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages, the unit in which memory is mapped: with pages of 4096 bytes, 5000
    // becomes (5000 + 4095) / 4096 = 2 pages, or 8192.
    const size_t rounded = (capacity + page - 1) / page * page;
    // Growing remaps pages and does not copy bytes, which matters for large bodies. The block may
    // move, so pointers taken from data() earlier are no longer good.
    void* grown = m_Bytes == nullptr ? mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                     : mremap(m_Bytes, m_Capacity, rounded, MREMAP_MAYMOVE);
    if (grown == MAP_FAILED)
        return false;
    m_Bytes = static_cast<uint8_t*>(grown);
    m_Capacity = rounded;
    return true;
}

bool WWWBodyBuffer::append(const uint8_t* bytes, size_t length)
{
    if (length == 0)
        return true;
    // At least doubles the capacity, so many small appends cause few remaps: with 4000 of 4096
    // bytes used, 200 more ask for max(4200, 8192) = 8192.
    if (m_Size + length > m_Capacity && !reserve(std::max(m_Size + length, m_Capacity * 2)))
        return false;
    std::memcpy(m_Bytes + m_Size, bytes, length);
    m_Size += length;
    return true;
}

void WWWBodyBuffer::clear()
{
    if (m_Bytes != nullptr)
        munmap(m_Bytes, m_Capacity);
    m_Bytes = nullptr;
    m_Size = 0;
    m_Capacity = 0;
}

void WWWBodyBuffer::swap(WWWBodyBuffer& other) noexcept
{
    std::swap(m_Bytes, other.m_Bytes);
    std::swap(m_Size, other.m_Size);
    std::swap(m_Capacity, other.m_Capacity);
}

// Takes one raw header line and returns true only for the blank line that closes a block. A new
// status line clears the fields of the block before it, so after redirects the headers are those
// of the latest answer.
bool WWWHeaderBlock::TakeLine(const char* text, size_t length)
{
    const std::string line = Trimmed(text, length);
    if (line.compare(0, 5, "HTTP/") == 0)
    {
        inBlock = true;
        headers.clear();
        const size_t space = line.find(' ');
        // The number after the first space: "HTTP/1.1 404 Not Found" gives 404. A line without a
        // space gives 0, which OnHeaderLine treats like an interim answer.
        status = space != std::string::npos ? std::atoi(line.c_str() + space + 1) : 0;
        return false;
    }
    // Lines after the blank one, such as the trailers of a chunked body, do not change the headers
    // already reported.
    if (!inBlock)
        return false;
    if (line.empty())
    {
        inBlock = false;
        return true;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return false;
    std::string name = line.substr(0, colon);
    size_t valueAt = colon + 1;
    while (valueAt < line.size() && (line[valueAt] == ' ' || line[valueAt] == '\t'))
        ++valueAt;
    const std::string value = line.substr(valueAt);
    for (auto& field : headers)
    {
        if (SameName(field.first, name))
        {
            // A repeated header is joined with a comma in the order of arrival, under the spelling
            // that came first. OnHeaderLine and DigestChallenge read several challenges out of one
            // such value.
            field.second += ", " + value;
            return false;
        }
    }
    headers.push_back({name, value});
    return false;
}

void SetWWWTransferLimits(const WWWTransferLimits& limits) { TransferLimits() = limits; }
const WWWTransferLimits& GetWWWTransferLimits() { return TransferLimits(); }

std::string WWWBodyTooLargeText(uint64_t maxBodyBytes)
{
    return "the response is larger than " + std::to_string(maxBodyBytes) + " bytes, the most a request takes";
}

// Null brings the default handler back, so the pointer can be called without a check.
void SetWWWAssertionHandler(WWWAssertionHandler handler)
{
    gAssertionHandler = handler != nullptr ? handler : &DefaultAssertionHandler;
}

void SetWWWConnectionDelegateClassName(const std::string& name) { DelegateClassName() = name; }
const std::string& GetWWWConnectionDelegateClassName() { return DelegateClassName(); }
void SetWWWRequestProviderClassName(const std::string& name) { ProviderClassName() = name; }
const std::string& GetWWWRequestProviderClassName() { return ProviderClassName(); }
void SetWWWAcceptedServerCertificates(const std::vector<std::string>& pemTexts) { AcceptedCertificates() = pemTexts; }
const std::vector<std::string>& GetWWWAcceptedServerCertificates() { return AcceptedCertificates(); }

void RegisterWWWConnectionDelegateClass(const std::string& name, WWWDelegateFactory factory)
{
    DelegateClasses()[name] = factory;
}

void RegisterWWWRequestProviderClass(const std::string& name, WWWProviderFactory factory)
{
    ProviderClasses()[name] = factory;
}

std::string LocalizedStringForStatusCode(int status)
{
    static const std::map<int, const char*> kPhrases = {
        {100, "continue"}, {101, "switching protocols"}, {200, "no error"}, {201, "created"}, {202, "accepted"},
        {203, "non-authoritative information"}, {204, "no content"}, {205, "reset content"}, {206, "partial content"},
        {300, "multiple choices"}, {301, "moved permanently"}, {302, "found"}, {303, "see other"}, {304, "not modified"},
        {305, "use proxy"}, {307, "temporarily redirected"}, {308, "permanently redirected"}, {400, "bad request"},
        {401, "unauthorized"}, {402, "payment required"}, {403, "forbidden"}, {404, "not found"},
        {405, "method not allowed"}, {406, "unacceptable"}, {407, "proxy authentication required"},
        {408, "request timed out"}, {409, "conflict"}, {410, "no longer exists"}, {411, "length required"},
        {412, "precondition failed"}, {413, "request too large"}, {414, "requested URL too long"},
        {415, "unsupported media type"}, {416, "requested range not satisfiable"}, {417, "expectation failed"},
        {429, "too many requests"}, {500, "internal server error"}, {501, "unimplemented"}, {502, "bad gateway"},
        {503, "service unavailable"}, {504, "gateway timed out"}, {505, "unsupported version"}};
    const auto it = kPhrases.find(status);
    if (it != kPhrases.end())
        return it->second;
    // Codes without a phrase of their own fall back to their class: 418 gives "client error". What
    // lies outside 100 to 499, 0 included, ends up as "server error".
    if (status >= 100 && status < 200)
        return "informational";
    if (status >= 200 && status < 300)
        return "success";
    if (status >= 300 && status < 400)
        return "redirected";
    if (status >= 400 && status < 500)
        return "client error";
    return "server error";
}

// Replaces the value of a header that is already there, whatever its case, and keeps its place and
// spelling; a new name goes to the end.
void VaravURLRequest::SetValueForHTTPHeaderField(const std::string& value, const std::string& name)
{
    for (auto& field : headers)
    {
        if (SameName(field.first, name))
        {
            field.second = value;
            return;
        }
    }
    headers.push_back({name, value});
}

VaravURLRequest* VaravWWWRequestDefaultProvider::allocRequestForHTTPMethod(const std::string& method,
                                                                          const std::string& url,
                                                                          const WWWHeaderDictionary& headers)
{
    VaravURLRequest* request = new VaravURLRequest();
    request->url = url;
    request->method = method;
    // Going through the setter merges names that differ only in case, and the last value wins. The
    // caller owns the request that is returned.
    for (const auto& field : headers)
        request->SetValueForHTTPHeaderField(field.second, field.first);
    return request;
}

// Copies what the worker needs out of the request, which may be freed afterwards, and queues the
// transfer at once. When called on the main thread, no report can reach the delegate before this
// returns, because reports run there too; the caller thus has time to store the connection. The
// delegate must not be null.
VaravURLConnection* VaravURLConnection::connectionWithRequest(const VaravURLRequest& request,
                                                              VaravWWWConnectionDelegate* delegate)
{
    VaravURLConnection* connection = new VaravURLConnection();
    std::shared_ptr<Transfer> transfer = std::make_shared<Transfer>();
    transfer->delegate = delegate;
    transfer->connection = connection;
    transfer->url = request.url;
    transfer->method = request.method;
    transfer->body = request.body;
    transfer->anchors = delegate->serverTrustAnchors();
    // Taken here, on the main thread that sets them, not by the worker.
    transfer->limits = TransferLimits();
    bool expect = false;
    for (const auto& field : request.headers)
    {
        // "Name;" is how libcurl sends a header with an empty value.
        transfer->headerLines.push_back(field.second.empty() ? field.first + ";" : field.first + ": " + field.second);
        expect = expect || SameName(field.first, "Expect");
    }
    // An "Expect:" line without a value stops curl from sending "Expect: 100-continue" with larger
    // uploads and waiting for the server's go-ahead. A caller's own Expect header is left alone.
    if (!expect)
        transfer->headerLines.push_back("Expect:");
    connection->m_Transfer = transfer;
    Worker::Get().Add(transfer);
    return connection;
}

VaravURLConnection::~VaravURLConnection()
{
    cancel();
}

// Silences the delegate at once, through the flag that Pump checks, while the worker drops the
// handle a little later. No end or error is reported for a cancelled transfer.
void VaravURLConnection::cancel()
{
    // The exchange lets only the first call queue a removal, so cancelling by hand and then
    // deleting the connection is fine.
    if (m_Transfer->cancelled.exchange(true))
        return;
    Worker::Get().Remove(m_Transfer);
}

// Restarts the transfer with a credential. It may be called only in answer to a challenge: by then
// the worker has let go of the transfer, so its fields can be changed without a lock.
void VaravURLConnection::useCredential(const std::string& user, const std::string& password,
                                       const VaravURLAuthenticationChallenge& challenge)
{
    if (m_Transfer->cancelled.load())
        return;
    // The restart goes straight to the URL that asked, which after a redirect is not the one first
    // requested.
    m_Transfer->url = challenge.url;
    // curl answers a Digest challenge only after asking again without credentials, and that ask
    // would come back as a second challenge, which is refused: the answer is made here instead,
    // from the challenge the server sent, so the next request carries it.
    if (challenge.authenticationMethod == "NSURLAuthenticationMethodHTTPDigest")
    {
        const std::string* asked = FindHeader(m_Transfer->challengeResponse.headerFields, "WWW-Authenticate");
        const std::string answer = asked != nullptr ? DigestAuthorization(*asked, user, password, m_Transfer->method,
                                                                          RequestTarget(challenge.url))
                                                    : std::string();
        if (!answer.empty())
        {
            // The answer travels as an ordinary header line, and user stays empty, so Start sets
            // up no authentication of curl's own beside it.
            m_Transfer->headerLines.push_back("Authorization: " + answer);
            Worker::Get().Add(m_Transfer);
            return;
        }
    }
    m_Transfer->user = user;
    m_Transfer->password = password;
    m_Transfer->authMode = challenge.authenticationMethod == "NSURLAuthenticationMethodHTTPBasic"    ? long(CURLAUTH_BASIC)
                           : challenge.authenticationMethod == "NSURLAuthenticationMethodHTTPDigest" ? long(CURLAUTH_DIGEST)
                                                                                                    : long(CURLAUTH_ANY);
    Worker::Get().Add(m_Transfer);
}

void VaravURLConnection::cancelAuthenticationChallenge(const VaravURLAuthenticationChallenge&)
{
    if (m_Transfer->cancelled.load())
        return;
    // The server's refusal becomes the answer: its response and then the end.
    Event response{kEventResponse};
    response.response = m_Transfer->challengeResponse;
    // With the base delegate the 401 response makes it report a status error and cancel, so Pump
    // drops the finish event behind it. A delegate that does not cancel gets both.
    Post(m_Transfer, std::move(response));
    Post(m_Transfer, Event{kEventFinished});
}

VaravWWWConnectionDelegate::~VaravWWWConnectionDelegate()
{
    cleanup();
}

// Makes an instance of the class registered under the current name and sets it up. With an unknown
// name it returns null if the assertion handler returns, and callers check for that.
VaravWWWConnectionDelegate* VaravWWWConnectionDelegate::newDelegateWithURL(const std::string& url, iPhoneWWW* udata)
{
    const auto it = DelegateClasses().find(GetWWWConnectionDelegateClassName());
    if (it == DelegateClasses().end())
    {
        gAssertionHandler("newDelegateWithURL:udata:", kSourceName, 85, "You MUST subclass VaravWWWConnectionDelegate");
        return nullptr;
    }
    VaravWWWConnectionDelegate* delegate = it->second();
    delegate->initWithURL(url, udata);
    return delegate;
}

VaravWWWConnectionDelegate* VaravWWWConnectionDelegate::newDelegateWithCStringURL(const char* url, iPhoneWWW* udata)
{
    return newDelegateWithURL(url != nullptr ? url : "", udata);
}

VaravURLRequest* VaravWWWConnectionDelegate::newRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                                     const WWWHeaderDictionary& headers)
{
    const auto it = ProviderClasses().find(GetWWWRequestProviderClassName());
    if (it == ProviderClasses().end())
    {
        gAssertionHandler("newRequestForHTTPMethod:url:headers:", kSourceName, 98,
                          "You MUST implement VaravWWWRequestProvider protocol");
        return nullptr;
    }
    // The provider lives only for this one call, so the request it hands out must not refer back
    // to it.
    std::unique_ptr<VaravWWWRequestProvider> provider(it->second());
    return provider->allocRequestForHTTPMethod(method, url, headers);
}

void VaravWWWConnectionDelegate::initWithURL(const std::string& url, iPhoneWWW* udata)
{
    _retryCount = 0;
    // Only an address with an '@' can carry a user: most never do, and the parse would cost every
    // camera request.
    _url = url.find('@') != std::string::npos && ParseURL(url).hasUser ? extractUserPassFromUrl(url) : url;
    _udata = udata;
}

// Stores user and password with their percent codes resolved and returns the URL without them:
// "me:p%40q" before the '@' gives user "me" and password "p@q". The stripped URL is the one that
// is requested and that WWWConnectionGetURL returns.
std::string VaravWWWConnectionDelegate::extractUserPassFromUrl(const std::string& url)
{
    CURLU* handle = curl_url();
    std::string stripped = url;
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS) == CURLUE_OK)
    {
        char* text = nullptr;
        if (curl_url_get(handle, CURLUPART_USER, &text, CURLU_URLDECODE) == CURLUE_OK)
            _user = text;
        curl_free(text);
        text = nullptr;
        if (curl_url_get(handle, CURLUPART_PASSWORD, &text, CURLU_URLDECODE) == CURLUE_OK)
            _password = text;
        curl_free(text);
        text = nullptr;
        curl_url_set(handle, CURLUPART_USER, nullptr, 0);
        curl_url_set(handle, CURLUPART_PASSWORD, nullptr, 0);
        if (curl_url_get(handle, CURLUPART_URL, &text, 0) == CURLUE_OK)
            stripped = text;
        curl_free(text);
    }
    curl_url_cleanup(handle);
    return stripped;
}

// The delegate owns its connection. Replacing it deletes the old one, which cancels it, so reports
// of an earlier connection cannot arrive afterwards; setting the same pointer again changes
// nothing.
void VaravWWWConnectionDelegate::setConnection(VaravURLConnection* connection)
{
    if (_connection != nullptr && _connection != connection)
        delete _connection;
    _connection = connection;
}

void VaravWWWConnectionDelegate::cleanup()
{
    setConnection(nullptr);
    _data.reset();
}

void VaravWWWConnectionDelegate::connectionDidReceiveResponse(VaravURLConnection* connection,
                                                              const VaravURLResponse& response)
{
    // An answer that is not HTTP, such as a file, counts as 200 and passes a null header text.
    _status = 200;
    const char* headerText = nullptr;
    if (response.isHTTP)
    {
        _responseHeader.clear();
        _responseHeader.reserve(1024);
        for (const auto& field : response.headerFields)
            _responseHeader += field.first + ": " + field.second + "\n";
        headerText = _responseHeader.c_str();
        _status = response.statusCode;
        _estimatedLength = response.expectedContentLength > 0 ? (unsigned long)(uint32_t(response.expectedContentLength)) : 0;
        if (_status < 200 || _status > 299)
        {
            if (_udata != nullptr)
                _udata->OnHttpStatusError(_status, LocalizedStringForStatusCode(_status));
            // The body of an error answer is not wanted. Cancelling means that neither data nor an
            // end follows, so the status error and the response report below are the last the
            // request hears.
            if (connection != nullptr)
                connection->cancel();
        }
    }
    if (_udata != nullptr)
        _udata->OnResponseReceived(_status, _estimatedLength, headerText);
}

void VaravWWWConnectionDelegate::connectionDidReceiveData(VaravURLConnection* connection, const uint8_t* bytes,
                                                          size_t length)
{
    if (_data == nullptr)
    {
        _data.reset(new WWWBodyBuffer());
        // Room for the whole body if its length was announced, otherwise 1024 bytes, which reserve
        // rounds up to a page. A failure here is not final, since append asks for room again.
        _data->reserve(_estimatedLength != 0 ? _estimatedLength : 1024);
    }
    if (!_data->append(bytes, length))
    {
        // No memory for the body: the request fails as on the limit, not the process.
        _data.reset();
        if (_udata != nullptr)
            _udata->OnConnectionFailed("the response does not fit in memory");
        if (connection != nullptr)
            connection->cancel();
        return;
    }
    if (_udata != nullptr)
        _udata->OnDataReceived(_data->size(), _estimatedLength);
    // An abort asked for during the report above takes effect here, so no further block is
    // delivered.
    if (_shouldAbort && connection != nullptr)
        connection->cancel();
}

void VaravWWWConnectionDelegate::connectionDidReceiveBlock(VaravURLConnection* connection, WWWBodyBuffer& block)
{
    if (_data == nullptr || _data->empty())
    {
        if (_data == nullptr)
            _data.reset(new WWWBodyBuffer());
        // The first block changes hands without a copy: the delegate takes its pages and the event
        // is left with the empty buffer. Later blocks are appended by connectionDidReceiveData.
        _data->swap(block);
        // With a length announced the whole body gets its room now (it grows in place either way).
        if (_estimatedLength > _data->size())
            _data->reserve(_estimatedLength);
        if (_udata != nullptr)
            _udata->OnDataReceived(_data->size(), _estimatedLength);
        if (_shouldAbort && connection != nullptr)
            connection->cancel();
        return;
    }
    connectionDidReceiveData(connection, block.data(), block.size());
}

void VaravWWWConnectionDelegate::connectionDidFailWithError(VaravURLConnection*, const std::string& description)
{
    // A failed body is never used; a large one must not stay for as long as the request lives.
    _data.reset();
    if (_udata != nullptr)
        _udata->OnConnectionFailed(description);
}

void VaravWWWConnectionDelegate::connectionDidFinishLoading(VaravURLConnection*)
{
    // Comes before the report, so the request finds no connection when it is told of the end. The
    // body in _data stays until cleanup.
    setConnection(nullptr);
    if (_udata != nullptr)
        _udata->OnLoadingFinished();
}

void VaravWWWConnectionDelegate::connectionDidSendBodyData(VaravURLConnection*, int64_t, int64_t totalBytesWritten,
                                                           int64_t totalBytesExpectedToWrite)
{
    if (_udata != nullptr)
        _udata->OnBodyDataSent(uint32_t(totalBytesWritten), uint32_t(totalBytesExpectedToWrite));
}

// Gives a subclass the first say, then tries the URL's own credentials once, and otherwise
// refuses. Refusing makes the server's 401 the answer.
void VaravWWWConnectionDelegate::connectionDidReceiveAuthenticationChallenge(
    VaravURLConnection* connection, const VaravURLAuthenticationChallenge& challenge)
{
    if (respondsToHandleAuthenticationChallenge())
    {
        bool success = false;
        connectionHandleAuthenticationChallenge(connection, challenge, success);
        if (success)
            return;
    }
    // Counts each challenge not handled by the subclass. The first sees 0 and may use the
    // credentials; a second means they were rejected, and sending them again would go round for
    // ever.
    const int before = _retryCount++;
    VaravURLConnection* sender = challenge.sender != nullptr ? challenge.sender : connection;
    if (sender == nullptr)
        return;
    // The URL's credentials are for its own server only, never for one a redirect led to.
    if (before < 1 && !_user.empty() && !_password.empty() && SameOrigin(challenge.url, _url))
    {
        sender->useCredential(_user, _password, challenge);
        return;
    }
    sender->cancelAuthenticationChallenge(challenge);
}

void VaravWWWConnectionDelegate::connectionHandleAuthenticationChallenge(VaravURLConnection*,
                                                                         const VaravURLAuthenticationChallenge&, bool&)
{
}

bool VaravWWWConnectionSelfSignedCertDelegate::canAuthenticateAgainstProtectionSpace(const std::string&) const
{
    return true;
}

void VaravWWWConnectionSelfSignedCertDelegate::connectionHandleAuthenticationChallenge(
    VaravURLConnection*, const VaravURLAuthenticationChallenge&, bool& success)
{
    // Server trust is evaluated while the connection is made, against the system's roots and the
    // accepted certificates (serverTrustAnchors); no other challenge is handled here.
    success = false;
}

// Read when a connection is made, so a changed list affects later requests and not those under
// way.
std::vector<std::string> VaravWWWConnectionSelfSignedCertDelegate::serverTrustAnchors() const
{
    return GetWWWAcceptedServerCertificates();
}

void* WWWConnectionStartGet(iPhoneWWW* request, const WWWHeaderDictionary& headers, const char* url)
{
    return WWWConnectionStartPost(request, headers, url, nullptr, -1);
}

// Starts a request and returns the delegate as the handle for the other functions;
// WWWConnectionDestroy must free it. Null comes back only if no delegate could be made.
void* WWWConnectionStartPost(iPhoneWWW* request, const WWWHeaderDictionary& headers, const char* url, const void* body,
                             int length)
{
    VaravWWWConnectionDelegate* delegate = VaravWWWConnectionDelegate::newDelegateWithCStringURL(url, request);
    if (delegate == nullptr)
        return nullptr;
    // A null body or a length of 0 or less makes it a GET, which is how WWWConnectionStartGet,
    // passing null and -1, uses this function.
    const bool post = body != nullptr && length > 0;
    std::unique_ptr<VaravURLRequest> urlRequest(
        VaravWWWConnectionDelegate::newRequestForHTTPMethod(post ? "POST" : "GET", delegate->url(), headers));
    // Without a request the caller still gets a handle. It has no connection and no data, which
    // the getters and the abort below allow for.
    if (urlRequest == nullptr)
        return delegate;
    if (post)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(body);
        urlRequest->body.assign(bytes, bytes + length);
        char text[16];
        std::snprintf(text, sizeof(text), "%d", length);
        urlRequest->SetValueForHTTPHeaderField(text, "Content-Length");
    }
    delegate->setConnection(VaravURLConnection::connectionWithRequest(*urlRequest, delegate));
    return delegate;
}

// Cancels a transfer still under way, frees the body and then the delegate. The handle and the
// pointers got from it are invalid afterwards; null is allowed.
void WWWConnectionDestroy(void* delegate)
{
    VaravWWWConnectionDelegate* connectionDelegate = static_cast<VaravWWWConnectionDelegate*>(delegate);
    if (connectionDelegate == nullptr)
        return;
    connectionDelegate->cleanup();
    delete connectionDelegate;
}

// The pointer belongs to the delegate and holds only until more data arrives, the request fails or
// it is destroyed, as growing may move the buffer. Null means that no body is there.
const uint8_t* WWWConnectionGetData(void* delegate)
{
    const auto* data = delegate != nullptr ? static_cast<VaravWWWConnectionDelegate*>(delegate)->data() : nullptr;
    return data != nullptr ? data->data() : nullptr;
}

int WWWConnectionGetDataLength(void* delegate)
{
    const auto* data = delegate != nullptr ? static_cast<VaravWWWConnectionDelegate*>(delegate)->data() : nullptr;
    return data != nullptr ? int(data->size()) : 0;
}

const char* WWWConnectionGetURL(void* delegate)
{
    return delegate != nullptr ? static_cast<VaravWWWConnectionDelegate*>(delegate)->url().c_str() : "";
}

// Stops the transfer without an end or error report but keeps the handle and what has arrived. The
// flag also stops a later connection set on this delegate at its first data.
void WWWConnectionAbort(void* delegate)
{
    VaravWWWConnectionDelegate* connectionDelegate = static_cast<VaravWWWConnectionDelegate*>(delegate);
    if (connectionDelegate == nullptr)
        return;
    connectionDelegate->setShouldAbort(true);
    if (VaravURLConnection* connection = connectionDelegate->connection())
        connection->cancel();
}

void StopWWWConnectionWorker()
{
    if (gWorkerMade.load())
        Worker::Get().Stop();
}

// Falls with a delay after a cancel: the transfer counts until the worker has taken the removal or
// skipped the queued start.
int GetRunningWWWConnectionCount()
{
    return gRunning.load();
}
