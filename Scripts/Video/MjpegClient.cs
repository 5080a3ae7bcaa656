using System;
using System.Collections.Generic;
using System.Globalization;
using System.Net.Sockets;
using System.Text;
using System.Threading;

namespace qor.Video
{
    /// <summary>
    /// Reads a camera's MJPEG stream over HTTP on its own socket: a hand-built request, the response
    /// header, then the multipart body cut into JPEG frames. Frames are offered in place to the frame
    /// handler on the socket's completion thread and queued, copied, for the main thread.
    ///
    /// Each Start opens a fresh connection object that owns the receive buffer and the parser state, and
    /// the completion chain only ever touches its own connection. A Stop or a newer Start closes the old
    /// one; its chain then ends at its next step without queueing, reporting or reconnecting.
    /// </summary>
    public class MjpegClient : IMjpegStream
    {
        static readonly byte[] HeaderEnd = { 13, 10, 13, 10 };

        const int ReceiveBufferSize = 1048576;
        // The widget shows one picture per update and then empties the queue; a camera faster than
        // the display must not pile pictures up behind it.
        public const int DefaultMaxQueuedFrames = 3;
        const string SchemePrefix = "http://";
        const string MissingSchemeMessage = " is missing at the start of the camera URL ";
        const string UserInfoMessage = "user information of the camera URL has no ':' before its '@'";
        const string NoUsableUrlMessage = "no usable camera URL, host: ";
        const string DefaultPath = "/";
        const string RequestMethod = "GET ";
        // An HTTP/1.1 client must accept chunked bodies, and some cameras send them even to HTTP/1.0
        // requests, so the body is de-chunked (HttpChunkDecoder) before the parts are looked for.
        const string RequestVersion = " HTTP/1.1\r\n";
        const string HostHeader = "Host: ";
        const string HostPortSeparator = ":";
        const string UserAgentLine = "User-Agent: Varav-Home/1.0\r\n";
        const string ConnectionLine = "Connection: close\r\n";
        const string LoginFormat = "{0}:{1}";
        const string AuthorizationHeader = "Authorization: Basic ";
        const string LineEnd = "\r\n";
        const string ContentTypeHeader = "Content-Type:";
        const string ContentLengthHeader = "Content-Length:";
        const string TransferEncodingHeader = "Transfer-Encoding:";
        const string ChunkedWord = "chunked";
        const string PlainStreamType = "application";
        const string PlainStreamSubtype = "octet-stream";
        const string MultipartWord = "multipart";
        const string MultipartCompanion = "x-mixed-replace";
        const string BoundaryParameter = "boundary";
        const string BoundarySeparator = "=";
        const string ResponseRejectedMessage = "camera response is not an MJPEG stream";
        const string NoPartLengthMessage = "camera stream part without a usable Content-Length";
        const string NothingSentMessage = "camera request could not be sent";
        const string DescribePrefix = "[";
        const string DescribeSeparator = " ";
        const string DescribeSuffix = "]";
        const string RedactedText = "***";
        const string FinalizerMessage = "MjpegClient: stopping the stream while finalizing failed: ";

        // Reconnections after a closed stream or an unusable part wait this long, doubling each time up
        // to the limit, so that a camera that keeps failing is not hammered. A delivered frame resets it.
        const int FirstRestartDelayMs = 500;
        const int MaxRestartDelayMs = 10000;

        // A camera that sends nothing for this long while a read is pending has stalled (mid-frame,
        // say): the connection is given up and reopened on the restart timer. Cameras send several
        // frames a second, so a live one never comes near it.
        public const int DefaultReadTimeoutMs = 10000;
        // How often a connection's pending read is looked at.
        const int WatchdogPeriodMs = 250;
        const string OversizeMessage = "MjpegClient: a camera response or part does not fit the 1 MiB receive buffer; dropping it and reconnecting ";
        const string StalledMessage = "MjpegClient: the camera sent nothing for the read timeout; reconnecting ";
        // A camera that trickles (a byte now and then) never meets the read timeout, since each byte
        // ends a read; one part, header and picture, must arrive within this from the end of the one
        // before or the connection's start. Longer than the read timeout, so a plain stall is told
        // as one.
        public const int DefaultFrameTimeoutMs = 15000;
        const string SlowPartMessage = "MjpegClient: a camera part took longer than the frame timeout; reconnecting ";
        // The reasons already logged since the last delivered frame: a camera that keeps failing the
        // same way writes one line, not one per reconnection.
        const int OversizeLogged = 1;
        const int StalledLogged = 2;
        const int SlowPartLogged = 4;

        MjpegErrorHandler errorHandler;
        MjpegFrameHandler frameHandler;
        string host = "";
        string url = "";
        string path = "";
        string user = "";
        string password = "";
        string request = "";
        // The raw user information of the URL (also when it could not be split), masked in every text
        // this client hands out.
        string userInfo = "";
        readonly Queue<byte[]> frames = new Queue<byte[]>();
        readonly object framesLock = new object();
        // Both guarded by framesLock.
        int maxQueuedFrames = DefaultMaxQueuedFrames;
        long droppedFrames;
        ushort port = 80;
        readonly int chunkSize = 1024;

        // Guards connection, generation, restartTimer and restartDelayMs; never held while another lock
        // is taken or a callback runs.
        readonly object lifeLock = new object();
        Connection connection;
        int generation;
        Timer restartTimer;
        int restartDelayMs = FirstRestartDelayMs;
        int loggedReasons;
        volatile int readTimeoutMs = DefaultReadTimeoutMs;
        volatile int frameTimeoutMs = DefaultFrameTimeoutMs;

        /// <summary>
        /// One connection: its socket, its receive buffer and where the parser stands. It holds its client
        /// weakly, and the completion callbacks are static, so a pending read does not keep a client alive
        /// that nobody references any more: such a client is finalized, and its finalizer closes the
        /// connection, instead of streaming into a queue that nobody drains.
        /// </summary>
        sealed class Connection
        {
            readonly WeakReference owner;

            public Connection(MjpegClient owner)
            {
                this.owner = new WeakReference(owner);
            }

            /// <summary>The client, or null after it was collected; then the connection is closed.</summary>
            public MjpegClient Owner()
            {
                var client = owner.Target as MjpegClient;
                if (client == null)
                {
                    Closed = true;
                    Socket s = Socket;
                    if (s != null)
                        s.Close();
                }
                return client;
            }

            public Socket Socket;
            public byte[] Buffer;
            public volatile bool Closed;
            public string ResponseHeader = "";
            public string Boundary = "";
            public HttpChunkDecoder Chunks;
            public int ScanPosition;
            public int Received;
            public bool InFrame;
            public int FrameLength;
            public int FrameReceived;
            public int FrameRemaining;
            // Set when a connect, send or read is begun, cleared when it completes; the watchdog
            // gives the connection up when one stays pending past the read timeout.
            public volatile bool Pending;
            public int PendingSince;
            public int ReadTimeoutMs;
            // When the part now arriving began: the connection's start, then each frame's end.
            public volatile int PartSince;
            public int FrameTimeoutMs;
            public Timer Watchdog;
        }

        public MjpegClient()
        {
        }

        ~MjpegClient()
        {
            try
            {
                StopConnection(null, false, false);
            }
            catch (Exception e)
            {
                Log(FinalizerMessage + e);
            }
        }

        public string Host { get { return host; } }
        public ushort Port { get { return port; } }
        public string Url { get { return url; } }
        public string Path { get { return path; } }
        public string User { get { return user; } }
        public string Password { get { return password; } }

        /// <summary>
        /// The most frames the queue holds (at least 1). A frame that arrives at a full queue pushes
        /// the oldest one out: the newest picture is the one worth showing.
        /// </summary>
        public int MaxQueuedFrames
        {
            get { lock (framesLock) return maxQueuedFrames; }
            set { lock (framesLock) maxQueuedFrames = Math.Max(1, value); }
        }

        /// <summary>
        /// How long a pending read may wait for the camera before the connection is given up and
        /// reopened (at least 100 ms); applies to connections opened after it is set.
        /// </summary>
        public int ReadTimeoutMs
        {
            get { return readTimeoutMs; }
            set { readTimeoutMs = Math.Max(100, value); }
        }

        /// <summary>
        /// How long one part may take to arrive, however the camera spreads its bytes, before the
        /// connection is given up and reopened (at least 100 ms); applies to connections opened after
        /// it is set.
        /// </summary>
        public int FrameTimeoutMs
        {
            get { return frameTimeoutMs; }
            set { frameTimeoutMs = Math.Max(100, value); }
        }

        /// <summary>Frames pushed out of the full queue unread, since the client was made.</summary>
        public long DroppedFrames
        {
            get { lock (framesLock) return droppedFrames; }
        }

        public MjpegErrorHandler ErrorHandler
        {
            get { return errorHandler; }
            set { errorHandler = value; }
        }

        public MjpegFrameHandler FrameHandler
        {
            get { return frameHandler; }
            set { frameHandler = value; }
        }

        public void SetUrl(string url)
        {
            this.url = url;
            ParseUrl();
        }

        public byte[] DequeueFrame()
        {
            try
            {
                lock (framesLock)
                    return frames.Count > 0 ? frames.Dequeue() : null;
            }
            catch (Exception e)
            {
                Log(e);
                return null;
            }
        }

        public byte[] PeekFrame()
        {
            try
            {
                lock (framesLock)
                    return frames.Count > 0 ? frames.Peek() : null;
            }
            catch (Exception e)
            {
                Log(e);
                return null;
            }
        }

        public void ClearFrames()
        {
            try
            {
                lock (framesLock)
                    frames.Clear();
            }
            catch (ObjectDisposedException)
            {
            }
            catch (Exception e)
            {
                Log(e);
            }
        }

        public string Describe()
        {
            return DescribePrefix + GetType().Name + DescribeSeparator + Redact(host) + HostPortSeparator
                + port.ToString(CultureInfo.InvariantCulture) + DescribeSeparator + (user.Length > 0 ? RedactedText : "")
                + DescribeSeparator + path + DescribeSuffix;
        }

        /// <summary>(Re)opens the stream. Failures arrive through the error handler.</summary>
        public void Start()
        {
            try
            {
                Stop();
            }
            catch (Exception e)
            {
                Log(e);
            }
            Connection c;
            lock (lifeLock)
            {
                restartDelayMs = FirstRestartDelayMs;
                c = new Connection(this);
                connection = c;
            }
            Open(c);
        }

        /// <summary>Closes the stream at once and empties the queue; safe at any time.</summary>
        public void Stop()
        {
            StopConnection(null, true, false);
        }

        // ---- URL and request ----

        void ParseUrl()
        {
            try
            {
                request = "";
                host = "";
                path = "";
                user = "";
                password = "";
                userInfo = "";
                port = 80;
                int prefix = url == null ? -1 : url.IndexOf(SchemePrefix, StringComparison.OrdinalIgnoreCase);
                if (prefix < 0)
                {
                    if (errorHandler != null)
                        Report(SchemePrefix + MissingSchemeMessage + RedactUrl(url));
                    return;
                }
                string rest = url.Substring(prefix + SchemePrefix.Length);
                int slash = rest.IndexOf('/');
                string hostPart;
                if (slash < 0)
                {
                    path = DefaultPath;
                    hostPart = rest;
                }
                else
                {
                    path = rest.Substring(slash);
                    hostPart = rest.Substring(0, slash);
                }
                host = hostPart;
                int at = hostPart.IndexOf('@');
                if (at >= 0)
                {
                    userInfo = hostPart.Substring(0, at);
                    int colon = hostPart.IndexOf(':');
                    if (colon < 0 || colon > at)
                        throw new FormatException(UserInfoMessage);
                    user = hostPart.Substring(0, colon);
                    password = hostPart.Substring(colon + 1, at - colon - 1);
                    hostPart = hostPart.Substring(at + 1);
                    host = hostPart;
                }
                int portColon = hostPart.IndexOf(':');
                if (portColon >= 0)
                {
                    ushort parsed;
                    port = ushort.TryParse(hostPart.Substring(portColon + 1), NumberStyles.None,
                        CultureInfo.InvariantCulture, out parsed) ? parsed : (ushort)80;
                    host = hostPart.Substring(0, portColon);
                }
                request = BuildRequest();
            }
            catch (Exception e)
            {
                Log(e);
            }
        }

        string BuildRequest()
        {
            var text = new StringBuilder();
            // The URL comes from the installation's configuration; control characters and spaces in it
            // would end the request line or add header lines, so they go out percent-encoded.
            text.Append(RequestMethod).Append(EscapeForRequest(path)).Append(RequestVersion);
            text.Append(HostHeader).Append(EscapeForRequest(host)).Append(HostPortSeparator)
                .Append(port.ToString(CultureInfo.InvariantCulture)).Append(LineEnd);
            text.Append(UserAgentLine);
            text.Append(ConnectionLine);
            if (user.Length > 0 && password.Length > 0)
            {
                string login = string.Format(CultureInfo.InvariantCulture, LoginFormat, user, password);
                text.Append(AuthorizationHeader)
                    .Append(Convert.ToBase64String(qorAppContext.Encoding.GetBytes(login))).Append(LineEnd);
            }
            text.Append(LineEnd);
            return text.ToString();
        }

        static string EscapeForRequest(string text)
        {
            StringBuilder escaped = null;
            for (int i = 0; i < text.Length; i++)
            {
                char ch = text[i];
                if (ch > ' ' && ch != '\u007f')
                {
                    if (escaped != null)
                        escaped.Append(ch);
                    continue;
                }
                if (escaped == null)
                    escaped = new StringBuilder(text, 0, i, text.Length + 8);
                escaped.Append('%').Append(((int)ch).ToString("X2", CultureInfo.InvariantCulture));
            }
            return escaped == null ? text : escaped.ToString();
        }

        // ---- connection lifecycle ----

        void Open(Connection c)
        {
            try
            {
                // Without a host or a request (the URL was rejected) there is nothing to connect to;
                // saying so beats a lookup of an empty or half-parsed name.
                if (host.Length == 0 || request.Length == 0)
                    throw new InvalidOperationException(NoUsableUrlMessage + Redact(host));
                c.Buffer = new byte[ReceiveBufferSize];
                var socket = new Socket(AddressFamily.InterNetwork, SocketType.Stream, ProtocolType.Tcp);
                // Linger 0: a close resets the connection at once, leaving nothing in TIME_WAIT or half-open.
                socket.LingerState = new LingerOption(true, 0);
                bool closed;
                lock (lifeLock)
                {
                    closed = c.Closed;
                    if (!closed)
                    {
                        c.Socket = socket;
                        c.ReadTimeoutMs = readTimeoutMs;
                        c.FrameTimeoutMs = frameTimeoutMs;
                        c.PartSince = Environment.TickCount;
                        c.Watchdog = new Timer(WatchdogCallback, c, WatchdogPeriodMs, WatchdogPeriodMs);
                    }
                }
                if (closed)
                {
                    socket.Close();
                    return;
                }
                MarkPending(c);
                socket.BeginConnect(host, port, ConnectedCallback, c);
            }
            catch (ObjectDisposedException)
            {
            }
            catch (Exception e)
            {
                if (!c.Closed)
                    Report(Redact(qorFileUtility.ErrorMessage(e)));
            }
        }

        /// <summary>
        /// Closes `only` when it is still the current connection, or whatever is current when it is null,
        /// cancels a pending reconnection and, unless told to keep them, empties the queue. Returns the
        /// generation it left behind, or -1 when `only` had
        /// already been replaced.
        /// </summary>
        int StopConnection(Connection only, bool collect, bool keepFrames)
        {
            Connection c;
            Socket socket = null;
            int left;
            lock (lifeLock)
            {
                if (only != null && connection != only)
                    return -1;
                c = connection;
                connection = null;
                left = ++generation;
                if (restartTimer != null)
                {
                    restartTimer.Dispose();
                    restartTimer = null;
                }
                if (c != null)
                {
                    c.Closed = true;
                    socket = c.Socket;
                    if (c.Watchdog != null)
                    {
                        c.Watchdog.Dispose();
                        c.Watchdog = null;
                    }
                }
            }
            try
            {
                if (socket != null)
                {
                    try
                    {
                        socket.Shutdown(SocketShutdown.Both);
                    }
                    catch (SocketException)
                    {
                    }
                    catch (ObjectDisposedException)
                    {
                    }
                    socket.Close();
                }
                // The operations' wait handles are created only when someone asks for them, and nothing
                // here does, so closing the socket releases everything the connection held. Frames
                // that came whole before a reconnection are the consumer's still; only a stop drops them.
                if (!keepFrames)
                {
                    lock (framesLock)
                        frames.Clear();
                }
            }
            catch (SocketException)
            {
            }
            catch (ObjectDisposedException)
            {
            }
            catch (Exception e)
            {
                Log(e);
            }
            finally
            {
                if (c != null)
                    c.Buffer = null;
                if (collect)
                    GC.Collect();
            }
            return left;
        }

        /// <summary>Drops `c` and opens a new connection after the current back-off delay.</summary>
        void Restart(Connection c)
        {
            int left = StopConnection(c, true, true);
            if (left < 0)
                return;
            lock (lifeLock)
            {
                if (generation != left)
                    return;
                int delay = restartDelayMs;
                restartDelayMs = Math.Min(delay * 2, MaxRestartDelayMs);
                restartTimer = new Timer(RestartCallback, new RestartPlan(this, left), delay, Timeout.Infinite);
            }
        }

        sealed class RestartPlan
        {
            public readonly WeakReference Owner;
            public readonly int Generation;

            public RestartPlan(MjpegClient owner, int generation)
            {
                Owner = new WeakReference(owner);
                Generation = generation;
            }
        }

        // Static, with the client held weakly by their state, for the reason given at Connection.
        static readonly AsyncCallback ConnectedCallback = OnConnected;
        static readonly AsyncCallback RequestSentCallback = OnRequestSent;
        static readonly AsyncCallback ResponseHeaderCallback = OnResponseHeaderReceived;
        static readonly AsyncCallback BodyCallback = OnBodyReceived;
        static readonly TimerCallback RestartCallback = OnRestartDue;
        static readonly TimerCallback WatchdogCallback = OnWatchdog;

        static void MarkPending(Connection c)
        {
            c.PendingSince = Environment.TickCount;
            c.Pending = true;
        }

        static void OnWatchdog(object state)
        {
            var c = (Connection)state;
            if (c.Closed)
                return;
            MjpegClient client = c.Owner();
            if (client == null)
            {
                Timer watchdog = c.Watchdog;
                if (watchdog != null)
                    watchdog.Dispose();
                return;
            }
            int now = Environment.TickCount;
            if (c.Pending && unchecked(now - c.PendingSince) >= c.ReadTimeoutMs)
                client.GiveUp(c, StalledLogged, StalledMessage);
            else if (unchecked(now - c.PartSince) >= c.FrameTimeoutMs)
                client.GiveUp(c, SlowPartLogged, SlowPartMessage);
        }

        /// <summary>
        /// Drops the connection and reconnects on the restart timer, logging the reason once until a
        /// frame is delivered again. Nothing is reported: the stream goes on by itself.
        /// </summary>
        void GiveUp(Connection c, int reason, string message)
        {
            bool log;
            lock (lifeLock)
            {
                if (connection != c)
                    return;
                log = (loggedReasons & reason) == 0;
                loggedReasons |= reason;
            }
            if (log)
                Log(message + Describe());
            Restart(c);
        }

        /// <summary>
        /// Begins the next read of at most `size` bytes at `offset`. A read with no room left in the
        /// buffer (a header that never ends) gives the connection up instead.
        /// </summary>
        void BeginRead(Connection c, byte[] buffer, int offset, int size, AsyncCallback callback)
        {
            size = Math.Min(size, buffer.Length - offset);
            if (size <= 0)
            {
                GiveUp(c, OversizeLogged, OversizeMessage);
                return;
            }
            MarkPending(c);
            c.Socket.BeginReceive(buffer, offset, size, SocketFlags.None, callback, c);
        }

        static void OnRestartDue(object state)
        {
            var plan = (RestartPlan)state;
            var client = plan.Owner.Target as MjpegClient;
            if (client != null)
                client.RestartNow(plan.Generation);
        }

        void RestartNow(int plannedGeneration)
        {
            try
            {
                Connection c;
                lock (lifeLock)
                {
                    // A Stop or Start since the restart was planned has taken over.
                    if (generation != plannedGeneration || connection != null)
                        return;
                    if (restartTimer != null)
                    {
                        restartTimer.Dispose();
                        restartTimer = null;
                    }
                    c = new Connection(this);
                    connection = c;
                }
                Open(c);
            }
            catch (Exception e)
            {
                Log(e);
            }
        }

        // ---- completion chain ----

        static void OnConnected(IAsyncResult operation)
        {
            var c = (Connection)operation.AsyncState;
            MjpegClient client = c.Owner();
            if (client != null)
                client.OnConnected(operation, c);
        }

        void OnConnected(IAsyncResult operation, Connection c)
        {
            try
            {
                c.Pending = false;
                c.Socket.EndConnect(operation);
                if (c.Closed)
                    return;
                byte[] bytes = qorAppContext.Encoding.GetBytes(request);
                MarkPending(c);
                c.Socket.BeginSend(bytes, 0, bytes.Length, SocketFlags.None, RequestSentCallback, c);
            }
            catch (Exception e)
            {
                Fail(c, e);
            }
        }

        static void OnRequestSent(IAsyncResult operation)
        {
            var c = (Connection)operation.AsyncState;
            MjpegClient client = c.Owner();
            if (client != null)
                client.OnRequestSent(operation, c);
        }

        void OnRequestSent(IAsyncResult operation, Connection c)
        {
            try
            {
                c.Pending = false;
                int sent = c.Socket.EndSend(operation);
                if (c.Closed)
                    return;
                if (sent == 0)
                    throw new qorZorvaException(2, NothingSentMessage);
                c.ScanPosition = 0;
                c.Received = 0;
                BeginRead(c, c.Buffer, 0, chunkSize, ResponseHeaderCallback);
            }
            catch (Exception e)
            {
                Fail(c, e);
            }
        }

        static void OnResponseHeaderReceived(IAsyncResult operation)
        {
            var c = (Connection)operation.AsyncState;
            MjpegClient client = c.Owner();
            if (client != null)
                client.OnResponseHeaderReceived(operation, c);
        }

        void OnResponseHeaderReceived(IAsyncResult operation, Connection c)
        {
            try
            {
                c.Pending = false;
                int n = c.Socket.EndReceive(operation);
                byte[] buffer = c.Buffer;
                if (c.Closed || buffer == null)
                    return;
                if (n <= 0)
                {
                    Restart(c);
                    return;
                }
                c.Received += n;
                int end = qorFileUtility.IndexOfBytes(buffer, HeaderEnd, 0, c.Received);
                if (end < 0)
                {
                    BeginRead(c, buffer, c.Received, chunkSize, ResponseHeaderCallback);
                    return;
                }
                c.ResponseHeader = qorAppContext.Encoding.GetString(buffer, 0, end);
                if (!ParseResponseHeader(c))
                {
                    if (StopConnection(c, true, true) >= 0)
                        Report(ResponseRejectedMessage);
                    return;
                }
                c.ScanPosition = end + 4;
                if (IsChunked(c.ResponseHeader))
                {
                    c.Chunks = new HttpChunkDecoder();
                    c.Received = c.ScanPosition + c.Chunks.Decode(buffer, c.ScanPosition, c.Received - c.ScanPosition);
                }
                // What came with the header may already hold whole frames; a camera that then waits
                // would otherwise never have them read.
                ParseBody(c, buffer);
            }
            catch (Exception e)
            {
                Fail(c, e);
            }
        }

        static void OnBodyReceived(IAsyncResult operation)
        {
            var c = (Connection)operation.AsyncState;
            MjpegClient client = c.Owner();
            if (client != null)
                client.OnBodyReceived(operation, c);
        }

        void OnBodyReceived(IAsyncResult operation, Connection c)
        {
            try
            {
                c.Pending = false;
                int n = c.Socket.EndReceive(operation);
                byte[] buffer = c.Buffer;
                if (c.Closed || buffer == null)
                    return;
                if (n <= 0)
                {
                    Restart(c);
                    return;
                }
                if (c.Chunks != null)
                    n = c.Chunks.Decode(buffer, c.Received, n);
                c.Received += n;
                ParseBody(c, buffer);
            }
            catch (Exception e)
            {
                Fail(c, e);
            }
        }

        /// <summary>
        /// Cuts every complete part out of the buffered bytes, then begins the one read that the parser
        /// needs next: 1 KB chunks while a part header is looked for, exactly the missing bytes while a
        /// frame's data is read. Bytes of the next part that arrived with a frame are moved to the start
        /// of the buffer, so that each part is parsed from offset 0 and the buffer bounds one part.
        /// </summary>
        void ParseBody(Connection c, byte[] buffer)
        {
            bool bodyOver = c.Chunks != null && c.Chunks.Finished;
            for (;;)
            {
                if (c.Closed)
                    return;
                if (!c.InFrame)
                {
                    int available = c.Received - c.ScanPosition;
                    int end = available >= HeaderEnd.Length
                        ? qorFileUtility.IndexOfBytes(buffer, HeaderEnd, c.ScanPosition, available) : -1;
                    if (end < 0)
                    {
                        if (bodyOver)
                            Restart(c);
                        else
                            BeginRead(c, buffer, c.Received, chunkSize, BodyCallback);
                        return;
                    }
                    string partHeader = qorAppContext.Encoding.GetString(buffer, c.ScanPosition, end - c.ScanPosition);
                    c.FrameLength = ParsePartLength(c, partHeader);
                    if (c.FrameLength <= 0)
                    {
                        Restart(c);
                        Report(NoPartLengthMessage);
                        return;
                    }
                    // The part must fit the buffer from its header's start: one that cannot is dropped
                    // with its connection, and the next connection starts at a fresh part.
                    if (c.FrameLength > buffer.Length - (end + 4))
                    {
                        GiveUp(c, OversizeLogged, OversizeMessage);
                        return;
                    }
                    c.InFrame = true;
                    c.ScanPosition = end + 4;
                }
                c.FrameReceived = Math.Min(c.Received - c.ScanPosition, c.FrameLength);
                c.FrameRemaining = c.FrameLength - c.FrameReceived;
                if (c.FrameRemaining > 0)
                {
                    if (bodyOver)
                        Restart(c);
                    else
                        BeginRead(c, buffer, c.Received, c.FrameRemaining, BodyCallback);
                    return;
                }
                DeliverFrame(c, buffer, c.ScanPosition, c.FrameLength);
                int partEnd = c.ScanPosition + c.FrameLength;
                int surplus = c.Received - partEnd;
                if (surplus > 0)
                    Buffer.BlockCopy(buffer, partEnd, buffer, 0, surplus);
                c.InFrame = false;
                c.ScanPosition = 0;
                c.Received = surplus;
                c.FrameLength = 0;
                c.FrameReceived = 0;
                c.FrameRemaining = 0;
            }
        }

        void DeliverFrame(Connection c, byte[] buffer, int offset, int count)
        {
            MjpegFrameHandler handler = frameHandler;
            if (handler != null)
                handler(this, buffer, offset, count);
            var copy = new byte[count];
            Buffer.BlockCopy(buffer, offset, copy, 0, count);
            lock (framesLock)
            {
                // Checked under the queue's lock: a Stop marks the connection closed before it empties
                // the queue, so no frame of a stopped connection can land after the emptying.
                if (!c.Closed)
                {
                    while (frames.Count >= maxQueuedFrames)
                    {
                        frames.Dequeue();
                        droppedFrames++;
                    }
                    frames.Enqueue(copy);
                }
            }
            c.PartSince = Environment.TickCount;
            lock (lifeLock)
            {
                restartDelayMs = FirstRestartDelayMs;
                loggedReasons = 0;
            }
        }

        /// <summary>
        /// Socket failures, and disposal by Stop, end the chain quietly: the network went away or the
        /// stream was closed on purpose. Anything else is logged and reported, unless this connection has
        /// already been closed or replaced, whose failures nobody is waiting for.
        /// </summary>
        void Fail(Connection c, Exception e)
        {
            if (e is SocketException || e is ObjectDisposedException || c.Closed)
                return;
            Log(e);
            Report(e);
        }

        // ---- header parsing ----

        bool ParseResponseHeader(Connection c)
        {
            bool accepted = true;
            try
            {
                string header = c.ResponseHeader;
                int name = header.IndexOf(ContentTypeHeader, StringComparison.OrdinalIgnoreCase);
                if (name < 0)
                    return false;
                string rest = header.Substring(name + ContentTypeHeader.Length);
                string[] parts = rest.Split('/');
                if (parts[0].Contains(PlainStreamType) && parts[1].Contains(PlainStreamSubtype))
                    return true;
                if (parts[0].Contains(MultipartWord) && rest.Contains(MultipartCompanion))
                {
                    int parameter = rest.IndexOf(BoundaryParameter, StringComparison.OrdinalIgnoreCase);
                    if (parameter < 0)
                        return true;
                    int separator = rest.IndexOf(BoundarySeparator, parameter + BoundaryParameter.Length,
                        StringComparison.OrdinalIgnoreCase);
                    if (separator < 0)
                        return true;
                    string value = rest.Substring(separator + BoundarySeparator.Length);
                    // The parameter ends at its line or at the next parameter; what follows belongs to
                    // other headers.
                    int stop = value.IndexOfAny(BoundaryTerminators);
                    if (stop >= 0)
                        value = value.Substring(0, stop);
                    c.Boundary = value.Trim(BoundaryTrim);
                    return true;
                }
                accepted = false;
            }
            catch (Exception e)
            {
                Log(e);
            }
            return accepted;
        }

        static readonly char[] BoundaryTerminators = { '\r', '\n', ';' };
        static readonly char[] BoundaryTrim = { ' ', '"' };

        static bool IsChunked(string header)
        {
            int name = header.IndexOf(TransferEncodingHeader, StringComparison.OrdinalIgnoreCase);
            if (name < 0)
                return false;
            int lineEnd = header.IndexOf(LineEnd, name, StringComparison.Ordinal);
            string value = lineEnd < 0 ? header.Substring(name) : header.Substring(name, lineEnd - name);
            return value.IndexOf(ChunkedWord, StringComparison.OrdinalIgnoreCase) >= 0;
        }

        int ParsePartLength(Connection c, string partHeader)
        {
            try
            {
                int boundary = partHeader.IndexOf(c.Boundary, StringComparison.OrdinalIgnoreCase);
                if (boundary < 0)
                    return 0;
                int name = partHeader.IndexOf(ContentLengthHeader, boundary + c.Boundary.Length,
                    StringComparison.OrdinalIgnoreCase);
                if (name < 0)
                    return 0;
                int start = name + ContentLengthHeader.Length;
                int lineEnd = partHeader.IndexOf(LineEnd, start, StringComparison.Ordinal);
                string value = lineEnd < 0 ? partHeader.Substring(start) : partHeader.Substring(start, lineEnd - start);
                int length;
                return int.TryParse(value, NumberStyles.AllowLeadingWhite | NumberStyles.AllowTrailingWhite
                    | NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out length) ? length : 0;
            }
            catch (Exception e)
            {
                Log(e);
                return 0;
            }
        }

        // ---- reports ----

        void Report(object information)
        {
            MjpegErrorHandler handler = errorHandler;
            if (handler == null)
                return;
            try
            {
                handler(this, information);
            }
            catch (Exception e)
            {
                // A failing handler must not end the chain's thread.
                Log(e);
            }
        }

        void Log(object message)
        {
            qorUtility.Log(Redact(message == null ? "" : message.ToString()));
        }

        string Redact(string text)
        {
            if (text == null)
                return "";
            if (userInfo.Length > 0)
                text = text.Replace(userInfo, RedactedText);
            return text;
        }

        /// <summary>The URL with anything between the scheme and the last '@' of its authority masked.</summary>
        static string RedactUrl(string url)
        {
            if (url == null)
                return "";
            int scheme = url.IndexOf("://", StringComparison.Ordinal);
            int start = scheme < 0 ? 0 : scheme + 3;
            int slash = url.IndexOf('/', start);
            int end = slash < 0 ? url.Length : slash;
            int at = end > start ? url.LastIndexOf('@', end - 1, end - start) : -1;
            return at < 0 ? url : url.Substring(0, start) + RedactedText + url.Substring(at);
        }
    }
}
