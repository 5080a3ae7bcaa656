#pragma once
// The shell's side of web requests: a connection delegate per request, the request provider that
// makes the URL request, and the connection that carries it. Connections run over libcurl on one
// worker thread with a multi handle; everything a connection reports (response, data, upload
// progress, challenges, the end or the failure) is posted to the main run loop and reaches the
// delegate there, in the order it happened. A cancelled connection reports nothing more.
//
// Which delegate and provider classes are used is a setting by class name. Credentials in a URL
// answer only the first challenge of the URL's own origin (scheme, host and port); TLS peer and
// host verification are never switched off: the self-signed variant only adds the accepted
// server certificates as extra trust anchors.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class iPhoneWWW;

// A header dictionary: names and values in the order given; one value per name.
typedef std::vector<std::pair<std::string, std::string>> WWWHeaderDictionary;

// The platform's assertion handler; the default one prints the failure and ends the process.
typedef void (*WWWAssertionHandler)(const char* method, const char* file, int line, const char* description);
void SetWWWAssertionHandler(WWWAssertionHandler handler);

// Class-name settings (defaults "VaravWWWConnectionDelegate" and "VaravWWWRequestDefaultProvider").
void SetWWWConnectionDelegateClassName(const std::string& name);
const std::string& GetWWWConnectionDelegateClassName();
void SetWWWRequestProviderClassName(const std::string& name);
const std::string& GetWWWRequestProviderClassName();
// PEM texts of server certificates that the self-signed variant trusts besides the system's
// roots; empty by default.
void SetWWWAcceptedServerCertificates(const std::vector<std::string>& pemTexts);
const std::vector<std::string>& GetWWWAcceptedServerCertificates();

// What one request may take. A script's request names no size or time of its own, so these are
// the process's: a body past maxBodyBytes (announced or received) ends the request with
// WWWBodyTooLargeText and frees what had arrived; a transfer slower than lowSpeedBytesPerSecond
// for lowSpeedSeconds, or running longer than overallSeconds, ends with libcurl's text for it.
struct WWWTransferLimits
{
    uint64_t maxBodyBytes = 128ull * 1024 * 1024;
    long lowSpeedBytesPerSecond = 1024;
    long lowSpeedSeconds = 30;
    long overallSeconds = 600;
};
void SetWWWTransferLimits(const WWWTransferLimits& limits);
const WWWTransferLimits& GetWWWTransferLimits();
// "the response is larger than <n> bytes, the most a request takes"
std::string WWWBodyTooLargeText(uint64_t maxBodyBytes);

// A body as it arrives: one block of memory that grows in place. It is mapped memory grown by
// the kernel moving pages, never by copying, so a body near the limit is never in memory twice
// while it grows; pages not yet written to take no memory at all.
class WWWBodyBuffer
{
public:
    WWWBodyBuffer() = default;
    ~WWWBodyBuffer();
    WWWBodyBuffer(const WWWBodyBuffer&) = delete;
    WWWBodyBuffer& operator=(const WWWBodyBuffer&) = delete;
    WWWBodyBuffer(WWWBodyBuffer&& other) noexcept { swap(other); }
    WWWBodyBuffer& operator=(WWWBodyBuffer&& other) noexcept
    {
        swap(other);
        return *this;
    }

    const uint8_t* data() const { return m_Bytes; }
    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    // False when the memory cannot be had; the buffer is then as it was.
    bool reserve(size_t capacity);
    bool append(const uint8_t* bytes, size_t length);
    void clear();
    void swap(WWWBodyBuffer& other) noexcept;

private:
    uint8_t* m_Bytes = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};

// The header lines of responses as libcurl hands them over, one at a time: a status line starts a
// block (redirects and challenges come before the final one), "Name: value" lines fill it (a
// repeated name joins its values with ", "; lines without a colon are passed over), and the empty
// line ends it.
struct WWWHeaderBlock
{
    bool inBlock = false;
    int status = 0;
    WWWHeaderDictionary headers;

    // True when the line ended a block.
    bool TakeLine(const char* line, size_t length);
};

// The platform's text for an HTTP status (our table of reason phrases).
std::string LocalizedStringForStatusCode(int status);

// A mutable URL request.
struct VaravURLRequest
{
    std::string url;
    std::string method;
    WWWHeaderDictionary headers;
    std::vector<uint8_t> body;

    void SetValueForHTTPHeaderField(const std::string& value, const std::string& name);
};

class VaravWWWRequestProvider
{
public:
    virtual ~VaravWWWRequestProvider() = default;
    virtual VaravURLRequest* allocRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                       const WWWHeaderDictionary& headers) = 0;
};

class VaravWWWRequestDefaultProvider : public VaravWWWRequestProvider
{
public:
    VaravURLRequest* allocRequestForHTTPMethod(const std::string& method, const std::string& url,
                                               const WWWHeaderDictionary& headers) override;
};

struct VaravURLResponse
{
    bool isHTTP = false; // false for non-HTTP URLs (file:)
    int statusCode = 0;
    WWWHeaderDictionary headerFields; // a repeated name holds its values joined with ", "
    int64_t expectedContentLength = -1; // -1 when unknown
    std::string url;
};

class VaravURLConnection;

struct VaravURLAuthenticationChallenge
{
    // "NSURLAuthenticationMethodHTTPBasic", "NSURLAuthenticationMethodHTTPDigest",
    // "NSURLAuthenticationMethodDefault" or "NSURLAuthenticationMethodServerTrust".
    std::string authenticationMethod;
    // The URL whose server asked, after any redirects: its origin is the protection space.
    std::string url;
    int previousFailureCount = 0;
    VaravURLConnection* sender = nullptr;
};

class VaravWWWConnectionDelegate;

// One transfer. Made and used on the main thread; only the worker touches the libcurl handle.
class VaravURLConnection
{
public:
    // Starts at once; the delegate is not owned and must outlive the connection or cancel it.
    static VaravURLConnection* connectionWithRequest(const VaravURLRequest& request, VaravWWWConnectionDelegate* delegate);
    ~VaravURLConnection();

    // Stops the transfer; nothing more reaches the delegate.
    void cancel();
    // Answers a challenge: the transfer starts again at the challenged URL with the credential.
    void useCredential(const std::string& user, const std::string& password, const VaravURLAuthenticationChallenge& challenge);
    // Refuses a challenge: the delegate then receives the server's answer to the request.
    void cancelAuthenticationChallenge(const VaravURLAuthenticationChallenge& challenge);

    struct Transfer;

private:
    VaravURLConnection() = default;
    std::shared_ptr<Transfer> m_Transfer;
};

class VaravWWWConnectionDelegate
{
public:
    virtual ~VaravWWWConnectionDelegate();

    static VaravWWWConnectionDelegate* newDelegateWithURL(const std::string& url, iPhoneWWW* udata);
    static VaravWWWConnectionDelegate* newDelegateWithCStringURL(const char* url, iPhoneWWW* udata);
    static VaravURLRequest* newRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                    const WWWHeaderDictionary& headers);

    void initWithURL(const std::string& url, iPhoneWWW* udata);
    // Stores the URL's user and password and answers the URL without them; the query and every
    // other part keep their text and encoding.
    std::string extractUserPassFromUrl(const std::string& url);
    void cleanup();

    const std::string& url() const { return _url; }
    const std::string& user() const { return _user; }
    const std::string& password() const { return _password; }
    VaravURLConnection* connection() const { return _connection; }
    void setConnection(VaravURLConnection* connection);
    const WWWBodyBuffer* data() const { return _data.get(); }
    iPhoneWWW* udata() const { return _udata; }
    void setUdata(iPhoneWWW* udata) { _udata = udata; }
    bool shouldAbort() const { return _shouldAbort; }
    void setShouldAbort(bool abort) { _shouldAbort = abort; }

    virtual void connectionDidReceiveResponse(VaravURLConnection* connection, const VaravURLResponse& response);
    virtual void connectionDidReceiveData(VaravURLConnection* connection, const uint8_t* bytes, size_t length);
    // The connection's own way in: the block is taken over, not copied, while nothing is held yet,
    // so the body never lies in memory twice on its way to the delegate. Ends up in
    // connectionDidReceiveData otherwise.
    void connectionDidReceiveBlock(VaravURLConnection* connection, WWWBodyBuffer& block);
    virtual void connectionDidFailWithError(VaravURLConnection* connection, const std::string& description);
    virtual void connectionDidFinishLoading(VaravURLConnection* connection);
    virtual void connectionDidSendBodyData(VaravURLConnection* connection, int64_t bytesWritten, int64_t totalBytesWritten,
                                           int64_t totalBytesExpectedToWrite);
    virtual void connectionDidReceiveAuthenticationChallenge(VaravURLConnection* connection,
                                                             const VaravURLAuthenticationChallenge& challenge);
    // A subclass that handles challenges itself answers true here and sets success when it did.
    virtual bool respondsToHandleAuthenticationChallenge() const { return false; }
    virtual void connectionHandleAuthenticationChallenge(VaravURLConnection* connection,
                                                         const VaravURLAuthenticationChallenge& challenge, bool& success);
    // Server certificates trusted for this delegate's connections besides the system's roots.
    virtual std::vector<std::string> serverTrustAnchors() const { return {}; }

protected:
    iPhoneWWW* _udata = nullptr;
    VaravURLConnection* _connection = nullptr;
    std::string _url;
    std::string _user;
    std::string _password;
    std::string _responseHeader;
    int _status = 0;
    unsigned long _estimatedLength = 0;
    int _retryCount = 0;
    std::unique_ptr<WWWBodyBuffer> _data;
    bool _shouldAbort = false;
};

// Trusts the accepted server certificates (the setting above) as well as the system's roots.
class VaravWWWConnectionSelfSignedCertDelegate : public VaravWWWConnectionDelegate
{
public:
    bool canAuthenticateAgainstProtectionSpace(const std::string& authenticationMethod) const;
    bool respondsToHandleAuthenticationChallenge() const override { return true; }
    void connectionHandleAuthenticationChallenge(VaravURLConnection* connection,
                                                 const VaravURLAuthenticationChallenge& challenge, bool& success) override;
    std::vector<std::string> serverTrustAnchors() const override;
};

// Delegate and provider classes by name, so that the class-name settings can choose them.
typedef VaravWWWConnectionDelegate* (*WWWDelegateFactory)();
typedef VaravWWWRequestProvider* (*WWWProviderFactory)();
void RegisterWWWConnectionDelegateClass(const std::string& name, WWWDelegateFactory factory);
void RegisterWWWRequestProviderClass(const std::string& name, WWWProviderFactory factory);

// The shell interface that iPhoneWWW calls; the delegate passes as an opaque pointer.
void* WWWConnectionStartGet(iPhoneWWW* request, const WWWHeaderDictionary& headers, const char* url);
void* WWWConnectionStartPost(iPhoneWWW* request, const WWWHeaderDictionary& headers, const char* url,
                             const void* body, int length);
void WWWConnectionDestroy(void* delegate);
const uint8_t* WWWConnectionGetData(void* delegate);
int WWWConnectionGetDataLength(void* delegate);
const char* WWWConnectionGetURL(void* delegate);
// Sets shouldAbort and stops the transfer at once.
void WWWConnectionAbort(void* delegate);

// Connections still running (tests wait for the worker to settle).
int GetRunningWWWConnectionCount();

// Ends the transfers' thread and lets go of what it holds, before the player's shutdown frees the
// engine's memory; a later request starts it again.
void StopWWWConnectionWorker();
