using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using System.Threading;

namespace qor.Zorva
{
    /// <summary>
    /// One session with the home-automation server over two connections: the upstream one carries
    /// every request, the downstream one everything the server sends. A session stands after the
    /// upstream hello and reply, the downstream hello and reply, and the bind frame that names the
    /// downstream connection on the upstream one.
    ///
    /// A supervisor thread keeps it standing: a keep-alive request while nothing has arrived for
    /// keepAliveInterval, a rebuild after inactivityTimeout of silence (nothing received, or a query
    /// unanswered that long since its send), of a running download that heard nothing, or after any
    /// failure, and a connect attempt that gets no handshake outcome in time is given up. In queued mode every event
    /// is also stored for the main thread, which takes them with DequeueEvent; the queue is bounded by
    /// count and bytes, and a server that fills it loses its connection.
    /// </summary>
    public class TcpClientUqam : ITcpClientUqam
    {
        public interface IDownloadConfiguration
        {
            bool IsComplete { get; }
            long Total { get; }
            long Received { get; }
            float Progress { get; }
            int State { get; }
            string Status { get; }
            string LocalPath { get; }
            string Digest { get; }
            string ExpectedDigest { get; }
            IDownloadConfiguration Clone();
        }

        public delegate void SessionStateChangedHandler(TcpClientUqam session, TcpClient.EState state, object argument);
        public delegate void FrameReceivedHandler(TcpClientUqam session, IFrame frame);
        public delegate void ConnectionProblemHandler(TcpClientUqam session, TcpClient.EType type, TcpClient.EState state,
            object argument);
        public delegate void DownloadChangedHandler(TcpClientUqam session, IDownloadConfiguration download);

        /// <summary>
        /// How many events, and how many bytes of received frames, the queue holds for the main thread
        /// unless set otherwise: far more than a working server sends between two rendered frames.
        /// </summary>
        public const int DefaultMaxQueuedEvents = 65536;
        public const long DefaultMaxQueuedEventBytes = 64L << 20;
        // Behind this many queued events the main thread is late, and a running download's progress
        // replaces its previous report at the queue's end instead of following it.
        const int CoalesceAfterEvents = 64;

        /// <summary>
        /// Opens a download's file for writing. Tests replace it to make writing fail the way a full
        /// disk does where they cannot fill one.
        /// </summary>
        public static Func<string, FileMode, Stream> OpenDownloadFile =
            (path, mode) => new FileStream(path, mode, FileAccess.Write, FileShare.None);

        /// <summary>The largest configuration file a download accepts, unless set otherwise.</summary>
        public const long DefaultMaxDownloadBytes = 1L << 30;

        public const int FirstWait = 5000;
        public const int RetryWait = 2000;
        public const int LoginRetryWait = 10000;

        /// <summary>
        /// After this many rejections in a row the session stops trying the same credentials: a real
        /// server locks the account of a client that keeps sending a wrong password.
        /// </summary>
        public const int MaxRejections = 3;
        public const string RejectedText = "user name or password not accepted";
        const string RejectedStopText = RejectedText + "; not tried again until the profile is changed";

        const string LogPrefix = "session: ";
        const string ConnectLogPrefix = "session, connecting: ";
        const string DisconnectLogPrefix = "session, disconnecting: ";
        const string SupervisorLogPrefix = "session, reconnecting: ";
        const string RequestLogPrefix = "session, a request: ";
        const string ForwardLogPrefix = "session, forwarding: ";
        const string PauseLogPrefix = "session, pausing: ";
        const string QueueLogPrefix = "session, received frames: ";
        const string FinalizeLogPrefix = "session, closing: ";
        const string ReconnectingText = "rebuilding the session";
        /// <summary>The reason of a session rebuilt because the server answered nothing for the inactivity bound.</summary>
        public const string InactivityText = "nothing received in time";
        const string NotSupportedText = "operation not supported";
        const string DescribeSeparator = " / ";
        const string UploadShortText = "file piece not sent, bytes wanted and read: ";
        const string DownloadBusyText = "a configuration download is already running";
        const string SupervisorThreadName = "TcpClientUqam supervisor";
        const string QueueFullText = "the server sends more than the application takes; events queued and bytes: ";

        const string StatusFile = "configuration file";
        const string StatusSize = "size received";
        const string StatusEnd = "transfer ended";
        public const string StatusDigestMismatch = "digest mismatch";
        const string StatusTakeOver = "server keeps the current file, nothing was sent";
        const string StatusUnverified = "transfer ended without a digest, all announced bytes received";
        public const string StatusShort = "transfer ended before all announced bytes arrived";
        public const string ErrorOverSizeText = "the server sent more bytes than it announced";
        public const string ErrorTooLargeText = "the announced size is above the download limit: ";
        public const string StatusServerError2 = "server could not read the file";
        public const string StatusServerError3 = "server has no configuration";
        public const string StatusServerError4 = "server aborted the transfer";
        const string StatusDigest = "server digest received";
        const string ErrorFileText = "cannot write ";
        public const string StoreFailedText = "cannot store the configuration: ";
        public const string ErrorReadText = "cannot read ";
        public const string ErrorUnknownEndText = "unknown end status";
        /// <summary>The status of a download whose connection was lost before its end.</summary>
        public const string CutShortText = "the connection was lost before the download ended";
        /// <summary>The status of a download given up because nothing of it came for the session's timeout.</summary>
        public const string DownloadStalledText = "nothing of the download received in time";

        static readonly string[] ByteTypeNames = { "byte", "bool", "boolean", "switch", "button", "state", "mode" };
        static readonly string[] FloatTypeNames = { "float", "single", "level" };
        static readonly string[] UInt32TypeNames = { "uint" };
        static readonly string[] StringTypeNames = { "string", "text" };
        static readonly string[] BytesTypeNames = { "bytes" };

        SessionStateChangedHandler sessionStateChanged;
        FrameReceivedHandler frameReceived;
        ConnectionProblemHandler connectionProblem;
        DownloadChangedHandler downloadChanged;

        readonly TcpClient downstream;
        readonly TcpClient upstream;
        volatile ConfigurationDownload configurationDownload;
        volatile ResourceDownload resourceDownload;

        readonly ManualResetEvent stopSignal = new ManualResetEvent(false);
        readonly ManualResetEvent connectingSignal = new ManualResetEvent(false);
        readonly ManualResetEvent reconnectSignal = new ManualResetEvent(false);
        readonly ManualResetEvent pauseSignal = new ManualResetEvent(false);

        readonly object eventLock = new object();
        readonly Queue<IDriverEvent> eventQueue;
        // All guarded by eventLock.
        IDriverEvent lastQueued;
        long queuedBytes;
        int maxQueuedEvents = DefaultMaxQueuedEvents;
        long maxQueuedEventBytes = DefaultMaxQueuedEventBytes;
        bool queueOverflowed;

        Thread worker;
        volatile TcpClient.EState lastState = TcpClient.EState.Closed;
        int keepAliveInterval = 3000;
        // The ids of the queries sent in this session and not answered yet, each with when it was
        // first sent. Pushes keep a connection busy, so silence is also a query that waits for its
        // answer longer than the timeout. The session's own queries (the configuration's name and
        // digest, its file, the keep-alive) every server answers: the server is silent from the send
        // of the oldest of them. A value query a server may leave unanswered (a value it does not
        // know) while it answers the rest: those wait from their first send or the last answer since.
        // Guarded by unanswered.
        readonly Dictionary<int, long> unanswered = new Dictionary<int, long>();
        readonly HashSet<int> valueQueries = new HashSet<int>();
        long lastAnswerTicks;
        long answers;
        // When the running download last heard of the server (its request, or its last frame).
        long downloadHeardTicks;

        /// <summary>How many queries the server has answered, over all sessions: grows while it answers.</summary>
        public long AnswerCount
        {
            get { return Interlocked.Read(ref answers); }
        }
        volatile int inactivityTimeout = 10000;
        readonly bool bindDownstream;
        long lastActivityTicks;
        readonly ISessionClock clock;
        int wait = FirstWait;
        // Rejections since the last Connect or accepted login; the supervisor's rebuilds count on.
        int rejections;
        volatile bool rejectionStop;
        long maxDownloadBytes = DefaultMaxDownloadBytes;
        // Numbers the download requests of every session client, so that no two downloads share one.
        static long lastRequest;

        public TcpClientUqam(bool queued, bool bindDownstream)
            : this(queued, bindDownstream, null)
        {
        }

        /// <summary>clock: the time of the supervision (null: the system clock).</summary>
        public TcpClientUqam(bool queued, bool bindDownstream, ISessionClock clock)
        {
            this.clock = clock ?? SystemSessionClock.Instance;
            this.bindDownstream = bindDownstream;
            TouchActivity();
            try
            {
                if (queued)
                {
                    eventQueue = new Queue<IDriverEvent>();
                    sessionStateChanged += (s, state, argument) => Enqueue(new DriverStateEvent(state, argument));
                    connectionProblem += (s, type, state, argument) =>
                        Enqueue(new DriverConnectionEvent(type, state, argument));
                    frameReceived += (s, frame) => Enqueue(new DriverFrameEvent(frame));
                    downloadChanged += (s, download) => Enqueue(new DriverDownloadEvent(download));
                }
                upstream = new TcpClient(TcpClient.EType.Upstream);
                upstream.Clock = this.clock;
                upstream.StateChanged += OnUpstreamStateChanged;
                upstream.IoError += OnIoError;
                downstream = new TcpClient(TcpClient.EType.Downstream);
                downstream.Clock = this.clock;
                downstream.StateChanged += OnDownstreamStateChanged;
                downstream.FrameReceived += OnFrameReceived;
                downstream.IoError += OnIoError;
            }
            catch (Exception e)
            {
                qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
            }
        }

        ~TcpClientUqam()
        {
            try
            {
                Close();
            }
            catch (ObjectDisposedException)
            {
                // The signals may be finalized first.
            }
            catch (Exception e)
            {
                qorUtility.LogError(FinalizeLogPrefix + qorUtility.Describe(e));
            }
        }

        // ---- events and state ---------------------------------------------------------------------

        public SessionStateChangedHandler SessionStateChanged
        {
            get { return sessionStateChanged; }
            set { sessionStateChanged = value; }
        }

        public FrameReceivedHandler FrameReceived
        {
            get { return frameReceived; }
            set { frameReceived = value; }
        }

        public ConnectionProblemHandler ConnectionProblem
        {
            get { return connectionProblem; }
            set { connectionProblem = value; }
        }

        public DownloadChangedHandler DownloadChanged
        {
            get { return downloadChanged; }
            set { downloadChanged = value; }
        }

        public bool IsBothConnected
        {
            get { return upstream.IsConnected && downstream.IsConnected; }
        }

        public bool IsPaused
        {
            get { return pauseSignal.WaitOne(0); }
        }

        public bool HasEventQueue
        {
            get { return eventQueue != null; }
        }

        public TcpClient.EState LastState
        {
            get { return lastState; }
        }

        public int Timeout
        {
            get { return inactivityTimeout; }
            set { inactivityTimeout = value; }
        }

        /// <summary>
        /// A download announcing more bytes than this is refused at its size frame, before anything
        /// is written; the size frame itself cannot announce more than 4 GiB - 1.
        /// </summary>
        public long MaxDownloadBytes
        {
            get { return Interlocked.Read(ref maxDownloadBytes); }
            set { Interlocked.Exchange(ref maxDownloadBytes, value); }
        }

        public bool BindsDownstream
        {
            get { return bindDownstream; }
        }

        public TcpClient Upstream
        {
            get { return upstream; }
        }

        public TcpClient Downstream
        {
            get { return downstream; }
        }

        public string UserName
        {
            get { return upstream.UserName; }
        }

        public IDownloadConfiguration ConfigurationDownload
        {
            get { return configurationDownload; }
        }

        public IResourceDownload ResourceDownload
        {
            get { return resourceDownload; }
        }

        public ISessionClock Clock
        {
            get { return clock; }
        }

        public string Describe()
        {
            return upstream.Describe() + DescribeSeparator + downstream.Describe();
        }

        public static int TypeFromName(string name)
        {
            if (Array.IndexOf(ByteTypeNames, name) >= 0)
                return (int)EFrameType.Byte;
            if (Array.IndexOf(FloatTypeNames, name) >= 0)
                return (int)EFrameType.Float;
            if (Array.IndexOf(UInt32TypeNames, name) >= 0)
                return (int)EFrameType.UInt32;
            if (Array.IndexOf(StringTypeNames, name) >= 0)
                return (int)EFrameType.String;
            if (Array.IndexOf(BytesTypeNames, name) >= 0)
                return (int)EFrameType.Bytes;
            return (int)EFrameType.None;
        }

        // ---- event queue --------------------------------------------------------------------------

        /// <summary>Events the queue holds at most; the session's own state and connection reports and
        /// each download's final report are queued past it.</summary>
        public int MaxQueuedEvents
        {
            get { lock (eventLock) return maxQueuedEvents; }
            set { lock (eventLock) maxQueuedEvents = Math.Max(1, value); }
        }

        /// <summary>Bytes of received frames the queue holds at most.</summary>
        public long MaxQueuedEventBytes
        {
            get { lock (eventLock) return maxQueuedEventBytes; }
            set { lock (eventLock) maxQueuedEventBytes = Math.Max(WireFrame.HeaderSize, value); }
        }

        public int QueuedEventCount
        {
            get { lock (eventLock) return eventQueue != null ? eventQueue.Count : 0; }
        }

        /// <summary>Bytes of the received frames queued now.</summary>
        public long QueuedEventBytes
        {
            get { lock (eventLock) return queuedBytes; }
        }

        static int QueuedSize(IDriverEvent e)
        {
            DriverFrameEvent f = e.AsFrameEvent();
            return f != null && f.Frame != null ? f.Frame.GetLength() : 0;
        }

        // Events the server's frames cause, as many as it likes to send, are held to the bounds; the
        // session's own reports come a few per rebuild, and a download's last one once, so they
        // always find room, and the main thread always learns how the session and the download went.
        static bool IsBounded(IDriverEvent e)
        {
            if (e.Kind == DriverEventKind.Frame)
                return true;
            DriverDownloadEvent d = e.AsDownloadEvent();
            return d != null && d.Download != null && !d.Download.IsComplete;
        }

        void Enqueue(IDriverEvent e)
        {
            bool refused = false;
            bool firstRefusal = false;
            int count = 0;
            long bytes = 0;
            lock (eventLock)
            {
                // The last event queued is still in the queue while the queue is not empty.
                DriverDownloadEvent tail = eventQueue.Count >= CoalesceAfterEvents && lastQueued != null
                    ? lastQueued.AsDownloadEvent() : null;
                DriverDownloadEvent newer = e.AsDownloadEvent();
                if (tail != null && newer != null && tail.Download != null && !tail.Download.IsComplete)
                {
                    tail.Supersede(newer);
                    return;
                }
                int size = QueuedSize(e);
                if (IsBounded(e) && (eventQueue.Count >= maxQueuedEvents || queuedBytes + size > maxQueuedEventBytes))
                {
                    refused = true;
                    firstRefusal = !queueOverflowed;
                    queueOverflowed = true;
                    count = eventQueue.Count;
                    bytes = queuedBytes;
                }
                else
                {
                    eventQueue.Enqueue(e);
                    queuedBytes += size;
                    lastQueued = e;
                }
            }
            if (refused)
                OnQueueFull(firstRefusal, count, bytes);
        }

        /// <summary>
        /// A server that sends faster than the main thread takes misbehaves: the downstream connection
        /// is closed at once, which ends the flood, and the supervisor rebuilds the session. The
        /// refused event is lost, as the frames of any lost connection are. The log and the listeners
        /// hear of it once, until the main thread has caught up with half the queue.
        /// </summary>
        void OnQueueFull(bool first, int count, long bytes)
        {
            if (first)
            {
                string text = QueueFullText + count + TcpClient.TextSeparator + bytes;
                qorUtility.LogError(QueueLogPrefix + text);
                RaiseConnectionProblem(TcpClient.EType.Downstream, TcpClient.EState.ConnectionLost, text);
            }
            downstream.Close();
            reconnectSignal.Set();
        }

        /// <summary>Queues an event as the session's own threads do; a session without a queue drops it.</summary>
        public void EnqueueEvent(IDriverEvent e)
        {
            if (eventQueue != null && e != null)
                Enqueue(e);
        }

        public IDriverEvent DequeueEvent()
        {
            try
            {
                if (eventQueue == null)
                    return null;
                lock (eventLock)
                {
                    if (eventQueue.Count == 0)
                        return null;
                    IDriverEvent e = eventQueue.Dequeue();
                    queuedBytes -= QueuedSize(e);
                    if (queueOverflowed && eventQueue.Count <= maxQueuedEvents / 2 && queuedBytes <= maxQueuedEventBytes / 2)
                        queueOverflowed = false;
                    return e;
                }
            }
            catch (Exception e)
            {
                qorUtility.LogError(QueueLogPrefix + qorUtility.Describe(e));
                return null;
            }
        }

        public IDriverEvent PeekEvent()
        {
            try
            {
                if (eventQueue == null)
                    return null;
                lock (eventLock)
                    return eventQueue.Count > 0 ? eventQueue.Peek() : null;
            }
            catch (Exception e)
            {
                qorUtility.LogError(QueueLogPrefix + qorUtility.Describe(e));
                return null;
            }
        }

        public void ClearEvents()
        {
            try
            {
                if (eventQueue == null)
                    return;
                EmptyQueue();
            }
            catch (Exception e)
            {
                qorUtility.LogError(QueueLogPrefix + qorUtility.Describe(e));
            }
        }

        void EmptyQueue()
        {
            lock (eventLock)
            {
                eventQueue.Clear();
                queuedBytes = 0;
                lastQueued = null;
                queueOverflowed = false;
            }
        }

        // ---- lifecycle ----------------------------------------------------------------------------

        public void Connect(string hostText, ushort defaultPort, string userName, string password)
        {
            try
            {
                Disconnect();
                Interlocked.Exchange(ref rejections, 0);
                rejectionStop = false;
                configurationDownload = new ConfigurationDownload();
                resourceDownload = new ResourceDownload();
                StartWorker();
                connectingSignal.Set();
                upstream.Connect(hostText, defaultPort, userName, password);
            }
            catch (Exception e)
            {
                qorUtility.LogError(ConnectLogPrefix + qorUtility.Describe(e));
            }
        }

        void StartWorker()
        {
            if (worker != null)
                return;
            stopSignal.Reset();
            wait = FirstWait;
            worker = new Thread(WorkerLoop);
            worker.IsBackground = true;
            worker.Name = SupervisorThreadName;
            TouchActivity();
            worker.Start();
        }

        public void Disconnect()
        {
            try
            {
                Close();
            }
            catch (Exception e)
            {
                qorUtility.LogError(DisconnectLogPrefix + qorUtility.Describe(e));
            }
        }

        // What Disconnect does, raising what fails: the finalizer must tell signals finalized
        // before it from a real failure.
        void Close()
        {
            stopSignal.Set();
            Thread w = worker;
            // A listener running on the supervisor thread may end the session; it cannot wait for itself.
            if (w != null && w != Thread.CurrentThread)
                w.Join();
            worker = null;
            downstream.Close();
            upstream.Close();
            ForgetQueries();
            // The password was kept for reconnecting; the session that needed it is over.
            downstream.ForgetPassword();
            upstream.ForgetPassword();
            Abandon(configurationDownload);
            configurationDownload = null;
            resourceDownload = null;
            lastState = TcpClient.EState.Closed;
            if (eventQueue != null)
                EmptyQueue();
        }

        public void PauseSupervision()
        {
            try
            {
                pauseSignal.Set();
            }
            catch (Exception e)
            {
                qorUtility.LogError(PauseLogPrefix + qorUtility.Describe(e));
            }
        }

        public void ResumeSupervision()
        {
            try
            {
                TouchActivity();
                // The time spent paused is no wait of the server's.
                long now = clock.Now.Ticks;
                lock (unanswered)
                {
                    foreach (int id in new List<int>(unanswered.Keys))
                        unanswered[id] = now;
                    lastAnswerTicks = now;
                }
                Interlocked.Exchange(ref downloadHeardTicks, now);
                pauseSignal.Reset();
                if (IsBothConnected)
                    SendKeepAlive();
            }
            catch (Exception e)
            {
                qorUtility.LogError(PauseLogPrefix + qorUtility.Describe(e));
            }
        }

        void TouchActivity()
        {
            Interlocked.Exchange(ref lastActivityTicks, clock.Now.Ticks);
        }

        // ---- connection handlers (socket completion threads) --------------------------------------

        void OnUpstreamStateChanged(ITcpClient client, object argument)
        {
            TcpClient.EState state = upstream.State;
            lastState = state;
            if (state == TcpClient.EState.Rejected)
                Interlocked.Increment(ref rejections);
            if (state == TcpClient.EState.Connected)
            {
                Interlocked.Exchange(ref rejections, 0);
                downstream.ConnectLike(upstream);
                TouchActivity();
                return;
            }
            connectingSignal.Reset();
            RaiseSessionStateChanged(state, argument);
            reconnectSignal.Set();
        }

        void OnDownstreamStateChanged(ITcpClient client, object argument)
        {
            TcpClient.EState state = downstream.State;
            if (state != TcpClient.EState.Connected)
            {
                connectingSignal.Reset();
                RaiseSessionStateChanged(state, argument);
                reconnectSignal.Set();
                return;
            }
            TouchActivity();
            if (bindDownstream)
            {
                try
                {
                    WireFrame bind = new WireFrame();
                    bind.SetKind((int)EFrameKind.Command);
                    bind.SetId(ETransportMessage.BindDownstream);
                    bind.SetUInt64(downstream.ConnectionNumber);
                    upstream.Send(bind);
                }
                catch (Exception e)
                {
                    qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
                }
            }
            lastState = IsBothConnected ? TcpClient.EState.Connected : TcpClient.EState.ConnectionLost;
            connectingSignal.Reset();
            RaiseSessionStateChanged(state, argument);
            if (lastState == TcpClient.EState.Connected)
                reconnectSignal.Reset();
            else
                reconnectSignal.Set();
        }

        void OnFrameReceived(ITcpClient client, IFrame frame)
        {
            TouchActivity();
            NoteAnswer(frame);
            ConfigurationDownload download = configurationDownload;
            if (download != null && !download.IsComplete)
            {
                HandleDownloadFrame(frame);
                if (download.changed)
                {
                    DownloadChangedHandler handler = downloadChanged;
                    if (handler != null)
                        handler(this, download);
                    return;
                }
            }
            FrameReceivedHandler received = frameReceived;
            if (received != null)
                received(this, frame);
        }

        void OnIoError(ITcpClient client, object argument)
        {
            RaiseConnectionProblem(client.ConnectionType, client.State, argument);
            // The lost connection cut its download now, not when the supervisor rebuilds the session
            // a round later: until then the label would go on saying the session is connected.
            RaiseCut(configurationDownload, CutShortText);
            reconnectSignal.Set();
        }

        // Tells the listeners once of a running download ended for the reason given.
        void RaiseCut(ConfigurationDownload d, string reason)
        {
            ConfigurationDownload cut = TakeCut(d, reason);
            if (cut == null)
                return;
            DownloadChangedHandler handler = downloadChanged;
            if (handler != null)
                handler(this, cut);
        }

        void RaiseSessionStateChanged(TcpClient.EState state, object argument)
        {
            SessionStateChangedHandler handler = sessionStateChanged;
            if (handler != null)
                handler(this, state, argument);
        }

        void RaiseConnectionProblem(TcpClient.EType type, TcpClient.EState state, object argument)
        {
            ConnectionProblemHandler handler = connectionProblem;
            if (handler != null)
                handler(this, type, state, argument);
        }

        // ---- supervisor ---------------------------------------------------------------------------

        // The first round comes FirstWait after the start, so that the connect just begun has time to
        // end before anything judges it.
        void WorkerLoop()
        {
            while (!clock.Wait(stopSignal, wait))
            {
                try
                {
                    SuperviseOnce();
                }
                catch (Exception e)
                {
                    qorUtility.LogError(SupervisorLogPrefix + qorUtility.Describe(e));
                }
            }
        }

        void SuperviseOnce()
        {
            if (reconnectSignal.WaitOne(0))
            {
                if (connectingSignal.WaitOne(0))
                {
                    CheckConnectTimeouts();
                    return;
                }
                if (Interlocked.CompareExchange(ref rejections, 0, 0) >= MaxRejections)
                {
                    StopAfterRejections();
                    return;
                }
                RaiseSessionStateChanged(TcpClient.EState.Reconnecting, ReconnectingText);
                wait = lastState == TcpClient.EState.Rejected || lastState == TcpClient.EState.Refused
                    ? LoginRetryWait
                    : RetryWait;
                downstream.Close();
                upstream.Close();
                // The new session's server owes no answer to the old one's queries.
                ForgetQueries();
                // A download the lost connection cut short ends as a failure: the listeners hear of
                // it before the connection is made again, so the retry waits as after any failure.
                ConfigurationDownload lost = configurationDownload;
                configurationDownload = null;
                resourceDownload = null;
                lastState = TcpClient.EState.Closed;
                RaiseCut(lost, CutShortText);

                configurationDownload = new ConfigurationDownload();
                resourceDownload = new ResourceDownload();
                TouchActivity();
                connectingSignal.Set();
                reconnectSignal.Reset();
                upstream.ConnectAgain();
                return;
            }
            if (connectingSignal.WaitOne(0))
            {
                wait = RetryWait;
                CheckConnectTimeouts();
                return;
            }
            // A round brought forward to a wait's end is no pace for a paused session, nor for one
            // that is not there.
            if (pauseSignal.WaitOne(0) || !IsBothConnected)
            {
                wait = Math.Max(wait, RetryWait);
                return;
            }
            long now = clock.Now.Ticks;
            long timeout = inactivityTimeout;
            long idle = (now - Interlocked.Read(ref lastActivityTicks)) / TimeSpan.TicksPerMillisecond;
            bool keepAliveWaits;
            long answerWait = AnswerWaitMilliseconds(now, out keepAliveWaits);
            long next = Math.Min(keepAliveInterval, Math.Min(timeout - idle, timeout - answerWait));
            if (DownloadStalled(now, timeout, ref next))
                return;
            if (idle >= timeout || answerWait >= timeout)
            {
                wait = RetryWait;
                RaiseConnectionProblem(TcpClient.EType.Downstream, TcpClient.EState.ConnectionLost, InactivityText);
                reconnectSignal.Set();
                return;
            }
            // A server that pushes but answers nothing is asked too: its keep-alive's answer, or
            // none, tells whether it still answers.
            if (idle > keepAliveInterval || (answerWait > keepAliveInterval && !keepAliveWaits))
                SendKeepAlive();
            // The next round comes when the first of the waits runs out, so that silence is told
            // when it reaches the bound, not up to a keep-alive's round later.
            wait = (int)Math.Max(1, next);
        }

        // A running download that has heard nothing of the server for the timeout is given up as a
        // cut one is, whatever else the server still sends (pushes kept the session busy while the
        // download waited for ever). Its connections go with it: the rest of its transfer, coming
        // after all, would be taken for the next download's.
        bool DownloadStalled(long now, long timeout, ref long next)
        {
            ConfigurationDownload d = configurationDownload;
            if (d == null || !d.busy)
                return false;
            long heard = (now - Interlocked.Read(ref downloadHeardTicks)) / TimeSpan.TicksPerMillisecond;
            if (heard < timeout)
            {
                next = Math.Min(next, timeout - heard);
                return false;
            }
            wait = RetryWait;
            qorUtility.LogWarning(LogPrefix + DownloadStalledText);
            RaiseConnectionProblem(TcpClient.EType.Downstream, TcpClient.EState.ConnectionLost, DownloadStalledText);
            RaiseCut(d, DownloadStalledText);
            downstream.Close();
            reconnectSignal.Set();
            return true;
        }

        // The connections stay closed and nothing is retried until Connect is called again, with the
        // credentials the resident corrected or confirmed.
        void StopAfterRejections()
        {
            reconnectSignal.Reset();
            wait = LoginRetryWait;
            if (rejectionStop)
                return;
            rejectionStop = true;
            qorUtility.LogError(SupervisorLogPrefix + RejectedStopText);
            RaiseSessionStateChanged(TcpClient.EState.Rejected, RejectedStopText);
        }

        /// <summary>True once the session gave up after MaxRejections rejected logins in a row.</summary>
        public bool IsStoppedByRejections
        {
            get { return rejectionStop; }
        }

        // A peer that accepts and never answers the hello would hold the session for ever.
        void CheckConnectTimeouts()
        {
            DateTime now = clock.Now;
            if (!upstream.CheckConnectTimeout(now))
                downstream.CheckConnectTimeout(now);
        }

        // ---- requests -----------------------------------------------------------------------------

        static WireFrame NewFrame(EFrameKind kind, int id)
        {
            WireFrame frame = new WireFrame();
            frame.SetKind((int)kind);
            frame.SetId(id);
            return frame;
        }

        static EFrameKind WriteKind(bool flag)
        {
            return flag ? EFrameKind.FlaggedCommand : EFrameKind.Command;
        }

        void Post(WireFrame frame)
        {
            Post(frame, false);
        }

        void Post(WireFrame frame, bool valueQuery)
        {
            // A query is noted before it is sent: its answer may be back, and taken, before Send
            // returns, and a query noted after its answer would wait for ever.
            if (frame.GetKind() == (int)EFrameKind.Query && IsBothConnected)
            {
                lock (unanswered)
                {
                    // Asked again while it waits: its wait still began at the first send.
                    int id = frame.GetId();
                    if (!unanswered.ContainsKey(id))
                    {
                        unanswered[id] = clock.Now.Ticks;
                        if (valueQuery)
                            valueQueries.Add(id);
                    }
                }
            }
            upstream.Send(frame);
        }

        // An answer to a query of ours ends that query's wait. A value's answer may be a push of it
        // that crossed the query, so no answer ends the wait of another of the session's own queries.
        void NoteAnswer(IFrame frame)
        {
            if (frame.GetKind() != (int)EFrameKind.Answer)
                return;
            lock (unanswered)
            {
                if (!unanswered.Remove(frame.GetId()))
                    return;
                valueQueries.Remove(frame.GetId());
                lastAnswerTicks = clock.Now.Ticks;
                Interlocked.Increment(ref answers);
            }
        }

        // How long the session's oldest unanswered query of its own has waited since its send, or
        // its value queries since the first of them or the last answer, whichever is longer; 0 when
        // none waits.
        long AnswerWaitMilliseconds(long now, out bool keepAliveWaits)
        {
            lock (unanswered)
            {
                keepAliveWaits = unanswered.ContainsKey((int)EUqamMessage.KeepAlive);
                if (unanswered.Count == 0)
                    return 0;
                long own = long.MaxValue, values = long.MaxValue;
                foreach (KeyValuePair<int, long> query in unanswered)
                {
                    if (valueQueries.Contains(query.Key))
                        values = Math.Min(values, query.Value);
                    else
                        own = Math.Min(own, query.Value);
                }
                long since = Math.Min(own, values == long.MaxValue ? long.MaxValue : Math.Max(values, lastAnswerTicks));
                return Math.Max(0, now - since) / TimeSpan.TicksPerMillisecond;
            }
        }

        void ForgetQueries()
        {
            lock (unanswered)
            {
                unanswered.Clear();
                valueQueries.Clear();
            }
        }

        void SendByteQuery(EUqamMessage id)
        {
            try
            {
                WireFrame frame = NewFrame(EFrameKind.Query, (int)id);
                frame.SetByte(0);
                Post(frame);
            }
            catch (Exception e)
            {
                qorUtility.LogError(RequestLogPrefix + qorUtility.Describe(e));
            }
        }

        void SendUInt32Query(int id, uint value)
        {
            try
            {
                WireFrame frame = NewFrame(EFrameKind.Query, id);
                frame.SetUInt32(value);
                Post(frame);
            }
            catch (Exception e)
            {
                qorUtility.LogError(RequestLogPrefix + qorUtility.Describe(e));
            }
        }

        void SendText(EFrameKind kind, EUqamMessage id, string text)
        {
            try
            {
                WireFrame frame = NewFrame(kind, (int)id);
                frame.SetString(text ?? string.Empty);
                Post(frame);
            }
            catch (Exception e)
            {
                qorUtility.LogError(RequestLogPrefix + e.GetType().Name);
            }
        }

        public void SendFrame(IFrame frame)
        {
            try
            {
                upstream.Send(frame);
            }
            catch (Exception e)
            {
                qorUtility.LogError(RequestLogPrefix + qorUtility.Describe(e));
            }
        }

        public void SendMessage01()
        {
            try
            {
                WireFrame frame = NewFrame(EFrameKind.Query, (int)EUqamMessage.Message01);
                frame.SetBool(false);
                Post(frame);
            }
            catch (Exception e)
            {
                qorUtility.LogError(RequestLogPrefix + qorUtility.Describe(e));
            }
        }

        public void QueryValue(uint id)
        {
            try
            {
                WireFrame frame = NewFrame(EFrameKind.Query, (int)id);
                frame.SetUInt32(id);
                Post(frame, true);
            }
            catch (Exception e)
            {
                qorUtility.LogError(RequestLogPrefix + qorUtility.Describe(e));
            }
        }

        public void SendMessage02(uint value)
        {
            SendUInt32Query((int)EUqamMessage.Message02, value);
        }

        public void SendMessage23(uint value)
        {
            SendUInt32Query((int)EUqamMessage.Message23, value);
        }

        public void SendMessage04(uint value)
        {
            SendUInt32Query((int)EUqamMessage.Message04, value);
        }

        public void SendMessage29(uint value)
        {
            SendUInt32Query((int)EUqamMessage.Message29, value);
        }

        public void SendUserName(string name)
        {
            SendText(EFrameKind.Query, EUqamMessage.UserName, string.IsNullOrEmpty(name) ? upstream.UserName : name);
        }

        public void SendUserLogin(string name, string secondText)
        {
            string key = Convert.ToBase64String(qorAppContext.Encoding.GetBytes(secondText ?? string.Empty));
            SendText(EFrameKind.Command, EUqamMessage.UserName,
                ServerLinkConstants.LoginOpen + name + ServerLinkConstants.LoginKey + key + ServerLinkConstants.TextClose);
        }

        public void RequestConfigurationDigest()
        {
            SendByteQuery(EUqamMessage.ConfigurationDigest);
        }

        public void SendMessage08()
        {
            SendByteQuery(EUqamMessage.Message08);
        }

        public void SendMessage09()
        {
            SendByteQuery(EUqamMessage.Message09);
        }

        public void SendMessage11(string text)
        {
            SendText(EFrameKind.Command, EUqamMessage.Message11, text);
        }

        public void SendMessage10(string text)
        {
            SendText(EFrameKind.Command, EUqamMessage.Message10, text);
        }

        public void SendMessage13(string text)
        {
            SendText(EFrameKind.Command, EUqamMessage.Message13, text);
        }

        public void SendMessage12(string text)
        {
            SendText(EFrameKind.Command, EUqamMessage.Message12, text);
        }

        public void SendMessage15(string text)
        {
            SendText(EFrameKind.Query, EUqamMessage.Message15, text);
        }

        public void SendMessage16(string first, string second)
        {
            SendText(EFrameKind.Command, EUqamMessage.Message16,
                ServerLinkConstants.PairOpen + first + ServerLinkConstants.PairMiddle + second + ServerLinkConstants.TextClose);
        }

        public void RequestConfigurationName()
        {
            SendByteQuery(EUqamMessage.ConfigurationName);
        }

        public void SendMessage28()
        {
            SendByteQuery(EUqamMessage.Message28);
        }

        public void SendMessage18(ulong value)
        {
            try
            {
                WireFrame frame = NewFrame(EFrameKind.Query, (int)EUqamMessage.Message18);
                frame.SetUInt64(value);
                Post(frame);
            }
            catch (Exception e)
            {
                qorUtility.LogError(RequestLogPrefix + qorUtility.Describe(e));
            }
        }

        public void SendMessage19()
        {
            SendByteQuery(EUqamMessage.Message19);
        }

        public void SendKeepAlive()
        {
            SendByteQuery(EUqamMessage.KeepAlive);
        }

        public void SendMessage24(string text)
        {
            SendText(EFrameKind.Command, EUqamMessage.Message24, text);
        }

        public void UploadFilePiece(string name, string path, int offset, int count)
        {
            try
            {
                byte[] n = qorAppContext.Encoding.GetBytes(name ?? string.Empty);
                byte[] payload = new byte[1 + n.Length + count];
                payload[0] = (byte)n.Length;
                Buffer.BlockCopy(n, 0, payload, 1, n.Length);
                int read = 0;
                using (FileStream file = new FileStream(path, FileMode.Open, FileAccess.Read, FileShare.Read))
                {
                    if (offset <= file.Length)
                    {
                        file.Position = offset;
                        for (int guard = 0; read < count && guard < count + 1; guard++)
                        {
                            int got = file.Read(payload, 1 + n.Length + read, count - read);
                            if (got <= 0)
                                break;
                            read += got;
                        }
                    }
                }
                if (read < count)
                {
                    qorUtility.LogError(RequestLogPrefix + UploadShortText + count + TcpClient.TextSeparator + read);
                    return;
                }
                WireFrame frame = NewFrame(EFrameKind.Command, (int)EUqamMessage.FileUpload);
                frame.SetBytes(payload);
                Post(frame);
            }
            catch (Exception e)
            {
                qorUtility.LogError(RequestLogPrefix + qorUtility.Describe(e));
            }
        }

        public void NotSupported(object first, object second)
        {
            throw new qorZorvaException(11, NotSupportedText);
        }

        public void SendMessage22(string text, int number)
        {
            SendText(EFrameKind.Command, EUqamMessage.Message22,
                ServerLinkConstants.NumberedOpen + number + ServerLinkConstants.NumberedMiddle + text +
                ServerLinkConstants.NumberedClose);
        }

        public void SendMessage25(string text)
        {
            SendText(EFrameKind.Command, EUqamMessage.Message25, text);
        }

        public void ForwardFrame(IFrame frame)
        {
            try
            {
                SendFrame(frame);
            }
            catch (Exception e)
            {
                qorUtility.LogError(ForwardLogPrefix + qorUtility.Describe(e));
            }
        }

        public void SendByteValue(int id, byte value, bool flag)
        {
            try
            {
                WireFrame frame = NewFrame(WriteKind(flag), id);
                frame.SetByte(value);
                Post(frame);
            }
            catch (Exception e)
            {
                qorUtility.LogError(RequestLogPrefix + qorUtility.Describe(e));
            }
        }

        public void SendFloatValue(int id, float value, bool flag)
        {
            try
            {
                WireFrame frame = NewFrame(WriteKind(flag), id);
                frame.SetFloat(value);
                Post(frame);
            }
            catch (Exception e)
            {
                qorUtility.LogError(RequestLogPrefix + qorUtility.Describe(e));
            }
        }

        public void SendUInt32Value(int id, uint value, bool flag)
        {
            try
            {
                WireFrame frame = NewFrame(WriteKind(flag), id);
                frame.SetUInt32(value);
                Post(frame);
            }
            catch (Exception e)
            {
                qorUtility.LogError(RequestLogPrefix + qorUtility.Describe(e));
            }
        }

        public void SendStringValue(int id, string value, bool flag)
        {
            try
            {
                WireFrame frame = NewFrame(WriteKind(flag), id);
                frame.SetString(value ?? string.Empty);
                Post(frame);
            }
            catch (Exception e)
            {
                qorUtility.LogError(RequestLogPrefix + qorUtility.Describe(e));
            }
        }

        public void SendBytesValue(int id, byte[] value, bool flag)
        {
            try
            {
                WireFrame frame = NewFrame(WriteKind(flag), id);
                frame.SetBytes(value ?? new byte[0]);
                Post(frame);
            }
            catch (Exception e)
            {
                qorUtility.LogError(RequestLogPrefix + qorUtility.Describe(e));
            }
        }

        // ---- configuration download ---------------------------------------------------------------

        public void RequestConfiguration(string localPath, string digest)
        {
            try
            {
                ConfigurationDownload download = configurationDownload;
                if (download == null)
                    return;
                if (download.busy)
                    throw new qorZorvaException(2, DownloadBusyText);
                if (qorFileUtility.FileExists(localPath))
                    qorFileUtility.DeleteFile(localPath);
                download.Reset();
                download.request = Interlocked.Increment(ref lastRequest);
                Interlocked.Exchange(ref downloadHeardTicks, clock.Now.Ticks);
                download.busy = true;
                download.localPath = localPath;
                download.digest = (digest ?? string.Empty).ToLowerInvariant();
                RequestConfigurationDigest();
                WireFrame frame = NewFrame(EFrameKind.Query, (int)EUqamMessage.ConfigurationFile);
                frame.SetString(digest ?? string.Empty);
                Post(frame);
            }
            catch (Exception e)
            {
                qorUtility.LogError(RequestLogPrefix + qorUtility.Describe(e));
            }
        }

        /// <summary>
        /// The request of the session's current download, 0 when none was asked for since the
        /// session's record was made.
        /// </summary>
        internal long ConfigurationRequest
        {
            get
            {
                ConfigurationDownload d = configurationDownload;
                return d != null ? d.request : 0;
            }
        }

        /// <summary>
        /// The download's handling of one downstream frame while it is busy. Once it has ended, by
        /// its end frame or its first error, no frame is its own any more: more pieces neither
        /// write the file again nor repeat the failure.
        /// </summary>
        public void HandleDownloadFrame(IFrame frame)
        {
            ConfigurationDownload d = configurationDownload;
            if (d == null)
                return;
            // Held against Abandon, which deletes the file when the session ends under a running download.
            lock (d)
            {
                if (d.abandoned || !d.busy)
                {
                    d.changed = false;
                    return;
                }
                HandleDownloadFrame(d, frame);
                if (d.changed)
                    Interlocked.Exchange(ref downloadHeardTicks, clock.Now.Ticks);
                if (d.changed && !d.busy && !IsInstallable(d))
                    DeleteTemporaryFile(d);
            }
        }

        void HandleDownloadFrame(ConfigurationDownload d, IFrame frame)
        {
            d.changed = true;
            d.busy = true;
            try
            {
                int id = frame.GetId();
                if (id == (int)EUqamMessage.ConfigurationFile)
                {
                    d.status = StatusFile;
                    int type = frame.GetType();
                    if (type == (int)EFrameType.UInt64)
                        StartFile(d, frame, MaxDownloadBytes);
                    else if (type == (int)EFrameType.Bytes)
                        AppendPiece(d, frame);
                    else if (type == (int)EFrameType.Byte)
                        EndFile(d, frame.GetByte());
                }
                else if (id == (int)EUqamMessage.ConfigurationDigest)
                {
                    if (frame.GetKind() == (int)EFrameKind.Answer)
                    {
                        d.status = StatusDigest;
                        d.expectedDigest = (frame.GetValueString() ?? string.Empty).ToLowerInvariant();
                    }
                }
                else
                {
                    d.changed = false;
                }
            }
            catch (qorZorvaException e)
            {
                d.state = e.Code;
                d.status = e.Message;
                d.busy = false;
            }
            catch (Exception e)
            {
                d.busy = false;
                d.state = (int)EDownloadState.Failed;
                d.status = e.ToString();
                qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
            }
        }

        // What the driver may install: a transfer that ended without error and whose file is whole.
        static bool IsInstallable(ConfigurationDownload d)
        {
            return d.state == (int)EDownloadState.NoError && d.sizeKnown;
        }

        // Nothing reads a failed or cut download's file again; the next request would only delete it.
        static void DeleteTemporaryFile(ConfigurationDownload d)
        {
            if (!string.IsNullOrEmpty(d.localPath) && qorFileUtility.FileExists(d.localPath))
                qorFileUtility.DeleteFile(d.localPath);
        }

        // The session of a running download is ending: the download is lost, and its file with it.
        // A copy of a running download, ended as failed for the reason given; null when none runs.
        static ConfigurationDownload CutShort(ConfigurationDownload d, string reason)
        {
            if (d == null)
                return null;
            lock (d)
            {
                if (!d.busy || d.abandoned)
                    return null;
                ConfigurationDownload copy = (ConfigurationDownload)d.Clone();
                copy.busy = false;
                copy.state = (int)EDownloadState.Failed;
                copy.status = reason;
                copy.changed = true;
                return copy;
            }
        }

        // The failed copy of a running download, which is abandoned with it in one step, so that two
        // threads noticing the same loss report it once; null when none runs.
        static ConfigurationDownload TakeCut(ConfigurationDownload d, string reason)
        {
            if (d == null)
                return null;
            lock (d)
            {
                ConfigurationDownload cut = CutShort(d, reason);
                Abandon(d);
                return cut;
            }
        }

        static void Abandon(ConfigurationDownload d)
        {
            if (d == null)
                return;
            try
            {
                lock (d)
                {
                    bool running = d.busy;
                    d.abandoned = true;
                    d.busy = false;
                    if (running)
                        DeleteTemporaryFile(d);
                }
            }
            catch (Exception e)
            {
                qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
            }
        }

        static void StartFile(ConfigurationDownload d, IFrame frame, long limit)
        {
            d.status = StatusSize;
            long total = (long)frame.GetUInt64();
            if (total > limit)
                throw Refused(ErrorTooLargeText + total);
            try
            {
                using (OpenDownloadFile(d.localPath, FileMode.Create))
                {
                }
            }
            catch (Exception e)
            {
                throw StoreFailed(2, d, e);
            }
            d.total = total;
            d.sizeKnown = true;
            d.progress = 0f;
        }

        // A server that oversteps the size it announced, or the limit, misbehaves: worth a log entry.
        static qorZorvaException Refused(string text)
        {
            qorUtility.LogError(LogPrefix + text);
            return new qorZorvaException((int)EDownloadState.Failed, text);
        }

        static void AppendPiece(ConfigurationDownload d, IFrame frame)
        {
            // A 9-byte frame announces no payload: its payload view is the length field, not data.
            int length = frame.GetLength() - WireFrame.HeaderSize;
            // The announced size is what the file may grow to; a piece before the size frame finds 0.
            if (d.received + length > d.total)
                throw Refused(ErrorOverSizeText);
            try
            {
                d.received += length;
                using (Stream file = OpenDownloadFile(d.localPath, FileMode.Append))
                    file.Write(frame.GetBuffer(), WireFrame.HeaderSize, length);
                if (d.total > 0)
                    d.progress = (float)d.received / (float)d.total;
            }
            catch (Exception e)
            {
                throw StoreFailed(3, d, e);
            }
        }

        // The resident reads the reason (a full or read-only folder); the log keeps the path too.
        static qorZorvaException StoreFailed(int code, ConfigurationDownload d, Exception e)
        {
            string reason = qorFileUtility.ErrorMessage(e);
            // The runtime's words for a full disk name the path again; the line names it once.
            bool full = reason.StartsWith("Disk full", StringComparison.Ordinal) || reason.StartsWith("No space left", StringComparison.Ordinal);
            qorUtility.LogError(LogPrefix + ErrorFileText + d.localPath + (full ? qorLocalDatabase.NoRoomSuffix : ": " + reason));
            return new qorZorvaException(code, StoreFailedText + reason);
        }

        static void EndFile(ConfigurationDownload d, byte status)
        {
            d.status = StatusEnd;
            d.busy = false;
            switch (status)
            {
                case 0:
                    d.progress = 1f;
                    string computed = qorFileUtility.FileDigest(d.localPath);
                    if (computed == d.expectedDigest)
                    {
                        d.digest = computed;
                        d.expectedDigest = computed;
                    }
                    else
                    {
                        d.state = (int)EDownloadState.Failed;
                        d.status = StatusDigestMismatch;
                    }
                    break;
                case 1:
                    EndUnverified(d);
                    break;
                case 2:
                    d.state = (int)EDownloadState.Failed;
                    d.status = StatusServerError2;
                    break;
                case 3:
                    d.state = (int)EDownloadState.Failed;
                    d.status = StatusServerError3;
                    break;
                case 4:
                    d.state = (int)EDownloadState.Failed;
                    d.status = StatusServerError4;
                    break;
                default:
                    throw new qorZorvaException(2, ErrorUnknownEndText);
            }
        }

        // Status 1 carries no digest check, so the size is all there is to judge the file by: a file
        // of exactly the announced size is recorded under the digest computed from it. Without a size
        // frame the server sent nothing and the installed file stays; a short transfer is no file at
        // all (a long one failed at its first surplus byte).
        static void EndUnverified(ConfigurationDownload d)
        {
            d.state = (int)EDownloadState.NoError;
            if (!d.sizeKnown)
            {
                d.status = StatusTakeOver;
                return;
            }
            if (d.received != d.total)
            {
                d.state = (int)EDownloadState.Failed;
                d.status = StatusShort;
                return;
            }
            string computed = qorFileUtility.FileDigest(d.localPath);
            if (computed == qorFileUtility.DigestErrorText)
                throw new qorZorvaException((int)EDownloadState.FileError, ErrorReadText + d.localPath);
            d.digest = computed;
            d.status = StatusUnverified;
        }
    }
}
