using System;
using System.Collections.Generic;
using System.IO;
using System.Net;
using System.Net.Sockets;
using System.Text;

namespace qor.Zorva
{
    /// <summary>
    /// One TCP connection to the home-automation server: connect, hello and handshake reply, then
    /// frames. Sends go out one at a time from a queue; the downstream connection reads frames back to
    /// back for as long as it lives. Every completion runs on a worker thread of the runtime, and the
    /// owner hears of results only through the three handler chains.
    ///
    /// Completions check that the socket they belong to is still the current one: an operation that
    /// fails because this side has closed the socket raises nothing.
    /// </summary>
    public class TcpClient : ITcpClient
    {
        public enum EType
        {
            Downstream = 0,
            Upstream = 1,
        }

        public enum EState
        {
            Closed = 0,
            Connected = 1,
            Reconnecting = 2,
            Rejected = 3,
            Refused = 4,
            ConnectFailed = 5,
            ConnectionLost = 6,
        }

        public delegate void StateChangedHandler(ITcpClient client, object argument);
        public delegate void FrameReceivedHandler(ITcpClient client, IFrame frame);
        public delegate void IoErrorHandler(ITcpClient client, object argument);

        /// <summary>How long a connect and its handshake may take before the attempt is given up.</summary>
        public const int DefaultConnectTimeout = 10000;

        const char PortSeparator = ':';
        const string LogPrefix = "connection: ";
        const string SendLogPrefix = "connection, sending: ";
        const string CloseLogPrefix = "connection, closing: ";
        const string NotConnectedText = "not connected, frame dropped: ";
        const string DownstreamSendText = "the downstream connection sends no frames";
        const string ConnectionClosedText = "the server closed the connection";
        const string HeaderCheckText = " header rejected";
        public const string UnexpectedReplyText = "unexpected handshake reply";
        public const string ConnectTimeoutText = "no handshake reply in time";
        const string HelloErrorText = "hello incomplete: ";
        const string CredentialsHiddenText = " (credentials not shown)]";

        // The frame text form's own opening, separator and closing texts, so that log lines read alike.
        internal const string TextOpen = "{";
        internal const string TextSeparator = " ";
        internal const string TextClose = "]";
        const string EndpointSeparator = ":";

        const int ReplyStatusAccepted = 0;
        const int ReplyStatusRejected = 1;

        StateChangedHandler stateChanged;
        FrameReceivedHandler frameReceived;
        IoErrorHandler ioError;

        string userName = string.Empty;
        // Kept as characters so that it can be wiped when the session ends; a string cannot be.
        char[] password = new char[0];
        string host = string.Empty;
        ushort port = ServerLinkConstants.DefaultPort;
        string localAddress = string.Empty;
        string remoteAddress = string.Empty;
        ushort localPort;
        ushort remotePort;

        // Guards sendQueue, sendBusy and the hand-over of currentFrame between senders and the
        // completion chain: testing and setting the busy flag apart from the queue would let two
        // sends run at once, or strand a frame queued just as the chain ended.
        readonly object sendLock = new object();
        bool sendBusy;
        readonly Queue<IFrame> sendQueue = new Queue<IFrame>();
        IFrame currentFrame;
        int bytesSent;

        WireFrame receiveFrame = new WireFrame();
        readonly byte[] headerBuffer = new byte[WireFrame.HeaderSize];
        int bytesReceived;

        volatile Socket socket;

        readonly EType type;
        volatile EState state = EState.Closed;
        uint connectionNumber;

        // Between Connect and the handshake's outcome.
        volatile bool handshakePending;
        long connectStartedTicks;
        ISessionClock clock = SystemSessionClock.Instance;
        int connectTimeout = DefaultConnectTimeout;

        public TcpClient(EType type)
        {
            this.type = type;
        }

        ~TcpClient()
        {
            try
            {
                Close();
            }
            catch (Exception e)
            {
                qorUtility.LogError(CloseLogPrefix + qorUtility.Describe(e));
            }
        }

        public StateChangedHandler StateChanged
        {
            get { return stateChanged; }
            set { stateChanged = value; }
        }

        public FrameReceivedHandler FrameReceived
        {
            get { return frameReceived; }
            set { frameReceived = value; }
        }

        public IoErrorHandler IoError
        {
            get { return ioError; }
            set { ioError = value; }
        }

        public EType ConnectionType
        {
            get { return type; }
        }

        public string UserName
        {
            get { return userName; }
        }

        public string Password
        {
            get { return new string(password); }
        }

        public string Host
        {
            get { return host; }
        }

        public ushort Port
        {
            get { return port; }
        }

        public EState State
        {
            get { return state; }
        }

        public uint ConnectionNumber
        {
            get { return connectionNumber; }
        }

        public string LocalAddress
        {
            get { return localAddress; }
        }

        public ushort LocalPort
        {
            get { return localPort; }
        }

        public string RemoteAddress
        {
            get { return remoteAddress; }
        }

        public ushort RemotePort
        {
            get { return remotePort; }
        }

        public bool IsConnected
        {
            get { return state == EState.Connected; }
        }

        /// <summary>The time source of the connect time limit; the session gives its own.</summary>
        public ISessionClock Clock
        {
            get { return clock; }
            set { clock = value ?? SystemSessionClock.Instance; }
        }

        /// <summary>Milliseconds that a connect and its handshake may take (see CheckConnectTimeout).</summary>
        public int ConnectTimeout
        {
            get { return connectTimeout; }
            set { connectTimeout = value; }
        }

        public void Connect(string hostText, ushort defaultPort, string userName, string password)
        {
            Open(hostText, defaultPort, userName, password == null ? new char[0] : password.ToCharArray());
        }

        public void ConnectAgain()
        {
            try
            {
                Open(host, port, userName, (char[])password.Clone());
            }
            catch (Exception e)
            {
                qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
            }
        }

        /// <summary>Connects to the same server with the same credentials as other (the session's
        /// downstream connection follows its upstream one).</summary>
        internal void ConnectLike(TcpClient other)
        {
            Open(other.host, other.port, other.userName, (char[])other.password.Clone());
        }

        /// <summary>Wipes the stored password; the next connect must bring one again.</summary>
        internal void ForgetPassword()
        {
            char[] old = password;
            password = new char[0];
            Array.Clear(old, 0, old.Length);
        }

        /// <summary>What the resident reads for an address whose port no connection can use.</summary>
        public const string BadPortText = "the port is a number from 1 to 65535";

        /// <summary>
        /// Why no connection can be made to the address as written ("host" or "host:port"): its
        /// port is no number from 1 to 65535; null when it can be tried.
        /// </summary>
        public static string AddressProblem(string hostText)
        {
            string text = (hostText ?? string.Empty).Replace(ServerLinkConstants.HostTextNoise, string.Empty);
            string[] parts = text.Split(PortSeparator);
            if (parts.Length != 2)
                return null;
            string written = parts[1];
            // Digits alone, no sign or spaces, and few enough that the number is read whole.
            if (written.Length == 0 || written.Length > 5)
                return BadPortText;
            foreach (char c in written)
                if (c < '0' || c > '9')
                    return BadPortText;
            int port = int.Parse(written, System.Globalization.CultureInfo.InvariantCulture);
            return port >= 1 && port <= ushort.MaxValue ? null : BadPortText;
        }

        void Open(string hostText, ushort defaultPort, string user, char[] secret)
        {
            try
            {
                Close();
            }
            catch (Exception e)
            {
                qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
            }

            string text = (hostText ?? string.Empty).Replace(ServerLinkConstants.HostTextNoise, string.Empty);
            string[] parts = text.Split(PortSeparator);
            ushort parsedPort;
            if (parts.Length == 2)
            {
                host = parts[0];
                port = ushort.TryParse(parts[1], out parsedPort) ? parsedPort : defaultPort;
            }
            else
            {
                host = text;
                port = defaultPort;
            }
            userName = user ?? string.Empty;
            char[] old = password;
            password = secret;
            if (!ReferenceEquals(old, secret))
                Array.Clear(old, 0, old.Length);

            Socket s = null;
            // A port no connection can use was tried as the default one (99999, letters) or failed
            // in the runtime's words (0); the resident is told what to write instead.
            string problem = AddressProblem(hostText);
            if (problem != null)
            {
                FailConnect(null, new ArgumentException(problem), true);
                return;
            }
            try
            {
                connectStartedTicks = clock.Now.Ticks;
                handshakePending = true;
                s = new Socket(AddressFamily.InterNetwork, SocketType.Stream, ProtocolType.Tcp);
                // Closing resets the connection at once and discards unsent data.
                s.LingerState = new LingerOption(true, 0);
                socket = s;
                s.BeginConnect(host, port, OnConnected, s);
            }
            catch (Exception e)
            {
                FailConnect(s, e, true);
            }
        }

        bool IsCurrent(Socket s)
        {
            return s != null && ReferenceEquals(s, socket);
        }

        void OnConnected(IAsyncResult ar)
        {
            Socket s = (Socket)ar.AsyncState;
            try
            {
                s.EndConnect(ar);
                if (!IsCurrent(s))
                    return;
                bytesSent = 0;
                currentFrame = BuildHello();
                SendHello(s);
            }
            catch (Exception e)
            {
                FailConnect(s, e, false);
            }
        }

        WireFrame BuildHello()
        {
            WireFrame hello = new WireFrame();
            byte[] payload = null;
            try
            {
                hello.SetKind((int)EFrameKind.Command);
                hello.SetId(type == EType.Downstream ? ETransportMessage.DownstreamHello : ETransportMessage.UpstreamHello);
                Encoding encoding = qorAppContext.Encoding;
                string head = userName + ServerLinkConstants.HelloSeparator;
                int headLength = encoding.GetByteCount(head);
                payload = new byte[headLength + encoding.GetByteCount(password)];
                encoding.GetBytes(head, 0, head.Length, payload, 0);
                encoding.GetBytes(password, 0, password.Length, payload, headLength);
                for (int i = 0; i < payload.Length; i++)
                    payload[i] ^= ServerLinkConstants.HelloScramble;
                hello.SetBytes(payload);
            }
            catch (Exception e)
            {
                // The message may not show the payload; the type of the failure is enough.
                qorUtility.LogError(LogPrefix + HelloErrorText + e.GetType().Name);
            }
            finally
            {
                if (payload != null)
                    Array.Clear(payload, 0, payload.Length);
            }
            return hello;
        }

        void SendHello(Socket s)
        {
            for (;;)
            {
                byte[] buffer = currentFrame.GetBuffer();
                IAsyncResult ar = s.BeginSend(buffer, bytesSent, currentFrame.GetLength() - bytesSent,
                    SocketFlags.None, OnHelloSent, s);
                if (!ar.CompletedSynchronously || !HelloSent(s, ar))
                    return;
            }
        }

        void OnHelloSent(IAsyncResult ar)
        {
            if (ar.CompletedSynchronously)
                return;
            Socket s = (Socket)ar.AsyncState;
            try
            {
                if (HelloSent(s, ar))
                    SendHello(s);
            }
            catch (Exception e)
            {
                FailConnect(s, e, false);
            }
        }

        // True while more of the hello remains to be sent.
        bool HelloSent(Socket s, IAsyncResult ar)
        {
            int n = s.EndSend(ar);
            if (!IsCurrent(s))
                return false;
            if (n == 0)
                throw new IOException(ConnectionClosedText);
            bytesSent += n;
            if (bytesSent != currentFrame.GetLength())
                return true;
            // The scrambled credentials are needed no longer than it takes to send them.
            byte[] sent = currentFrame.GetBuffer();
            Array.Clear(sent, 0, sent.Length);
            bytesSent = 0;
            currentFrame = null;
            bytesReceived = 0;
            receiveFrame = new WireFrame();
            Receive(s);
            return false;
        }

        void Receive(Socket s)
        {
            for (;;)
            {
                byte[] target;
                int count;
                if (bytesReceived < WireFrame.HeaderSize)
                {
                    target = headerBuffer;
                    count = WireFrame.HeaderSize - bytesReceived;
                }
                else
                {
                    target = receiveFrame.GetBuffer();
                    count = receiveFrame.GetLength() - bytesReceived;
                }
                IAsyncResult ar = s.BeginReceive(target, bytesReceived, count, SocketFlags.None, OnReceived, s);
                if (!ar.CompletedSynchronously || !Received(s, ar))
                    return;
            }
        }

        void OnReceived(IAsyncResult ar)
        {
            if (ar.CompletedSynchronously)
                return;
            Socket s = (Socket)ar.AsyncState;
            try
            {
                if (Received(s, ar))
                    Receive(s);
            }
            catch (Exception e)
            {
                if (handshakePending)
                    FailConnect(s, e, false);
                else
                    FailIo(s, e);
            }
        }

        // True while reception goes on with the next read.
        bool Received(Socket s, IAsyncResult ar)
        {
            int n = s.EndReceive(ar);
            if (!IsCurrent(s))
                return false;
            if (n == 0)
                throw new IOException(ConnectionClosedText);
            bytesReceived += n;
            if (bytesReceived < WireFrame.HeaderSize)
                return true;
            if (bytesReceived == WireFrame.HeaderSize)
            {
                int result = receiveFrame.ParseHeader(headerBuffer);
                if (result != WireFrame.HeaderParsed)
                    throw new IOException(TextOpen + result + HeaderCheckText);
                if (receiveFrame.GetLength() > WireFrame.HeaderSize)
                    return true;
            }
            else if (bytesReceived < receiveFrame.GetLength())
            {
                return true;
            }

            WireFrame frame = receiveFrame;
            bytesReceived = 0;
            receiveFrame = new WireFrame();
            if (handshakePending)
                return EvaluateHandshake(s, frame);
            FrameReceivedHandler handler = frameReceived;
            if (handler != null)
                handler(this, frame);
            return IsCurrent(s);
        }

        bool EvaluateHandshake(Socket s, WireFrame reply)
        {
            if (reply.GetType() == (int)EFrameType.Bytes)
            {
                // A reply without its status byte, or an acceptance without its number, is no answer.
                int payload = reply.GetLength() - WireFrame.HeaderSize;
                if (payload < 1)
                    throw new IOException(UnexpectedReplyText);
                int status = reply.GetBuffer()[WireFrame.HeaderSize];
                if (status == ReplyStatusAccepted)
                {
                    if (payload < 5)
                        throw new IOException(UnexpectedReplyText);
                    byte[] b = reply.GetBuffer();
                    int at = WireFrame.HeaderSize + 1;
                    connectionNumber = qorUtility.MakeUInt32(qorUtility.MakeUInt16(b[at], b[at + 1]),
                        qorUtility.MakeUInt16(b[at + 2], b[at + 3]));
                    state = EState.Connected;
                    StoreEndpoints(s);
                }
                else
                {
                    state = status == ReplyStatusRejected ? EState.Rejected : EState.Refused;
                }
            }

            bool connected = state == EState.Connected;
            if (connected && type == EType.Downstream && reply.GetId() != (int)ETransportMessage.DownstreamHello)
                throw new IOException(UnexpectedReplyText);

            // The event goes out before reception starts, so that the owner hears of the connection
            // before any frame received on it.
            RaiseStateChanged(state);
            handshakePending = false;
            if (!connected)
            {
                Close();
                return false;
            }
            return type == EType.Downstream && IsCurrent(s);
        }

        void StoreEndpoints(Socket s)
        {
            IPEndPoint local = s.LocalEndPoint as IPEndPoint;
            IPEndPoint remote = s.RemoteEndPoint as IPEndPoint;
            if (local != null)
            {
                localAddress = local.Address.ToString();
                localPort = (ushort)local.Port;
            }
            if (remote != null)
            {
                remoteAddress = remote.Address.ToString();
                remotePort = (ushort)remote.Port;
            }
        }

        void RaiseStateChanged(object argument)
        {
            StateChangedHandler handler = stateChanged;
            if (handler != null)
                handler(this, argument);
        }

        // A connect-phase failure. fromCaller: raised on the thread that called Connect.
        void FailConnect(Socket s, Exception error, bool fromCaller)
        {
            if (!fromCaller && !IsCurrent(s))
                return;
            handshakePending = false;
            state = EState.ConnectFailed;
            try
            {
                RaiseStateChanged(qorFileUtility.ErrorMessage(error));
            }
            catch (Exception e)
            {
                qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
            }
        }

        void FailIo(Socket s, Exception error)
        {
            if (!IsCurrent(s))
                return;
            state = EState.ConnectionLost;
            try
            {
                IoErrorHandler handler = ioError;
                if (handler != null)
                    handler(this, qorFileUtility.ErrorMessage(error));
            }
            catch (Exception e)
            {
                qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
            }
        }

        /// <summary>
        /// Gives up a connect or handshake that has been under way for ConnectTimeout milliseconds or
        /// more: the attempt ends in ConnectFailed with StateChanged, as any connect error does.
        /// A peer that accepts and then stays silent would otherwise hold the session for ever.
        /// Returns whether the attempt was given up.
        /// </summary>
        public bool CheckConnectTimeout(DateTime now)
        {
            Socket s = socket;
            if (!handshakePending || s == null)
                return false;
            if ((now.Ticks - connectStartedTicks) / TimeSpan.TicksPerMillisecond < connectTimeout)
                return false;
            // The attempt's completions belong to this socket; closing it here silences them.
            socket = null;
            CloseSocket(s);
            FailConnect(null, new TimeoutException(ConnectTimeoutText), true);
            return true;
        }

        public void Send(IFrame frame)
        {
            try
            {
                if (state != EState.Connected)
                    throw new qorZorvaException(2, NotConnectedText + LogText(frame));
                if (type == EType.Downstream)
                    throw new qorZorvaException(2, DownstreamSendText);
                Socket s = socket;
                bool start = false;
                lock (sendLock)
                {
                    sendQueue.Enqueue(frame);
                    if (!sendBusy)
                    {
                        sendBusy = true;
                        bytesSent = 0;
                        currentFrame = sendQueue.Dequeue();
                        start = true;
                    }
                }
                if (start)
                {
                    try
                    {
                        SendCurrent(s);
                    }
                    catch (Exception e)
                    {
                        FailIo(s, e);
                    }
                }
            }
            catch (Exception e)
            {
                qorUtility.LogError(SendLogPrefix + qorUtility.Describe(e));
            }
        }

        void SendCurrent(Socket s)
        {
            for (;;)
            {
                IFrame frame = currentFrame;
                IAsyncResult ar = s.BeginSend(frame.GetBuffer(), bytesSent, frame.GetLength() - bytesSent,
                    SocketFlags.None, OnSent, s);
                if (!ar.CompletedSynchronously || !Sent(s, ar))
                    return;
            }
        }

        void OnSent(IAsyncResult ar)
        {
            if (ar.CompletedSynchronously)
                return;
            Socket s = (Socket)ar.AsyncState;
            try
            {
                if (Sent(s, ar))
                    SendCurrent(s);
            }
            catch (Exception e)
            {
                FailIo(s, e);
            }
        }

        // True while there is more to send: the rest of this frame or the next queued one.
        bool Sent(Socket s, IAsyncResult ar)
        {
            int n = s.EndSend(ar);
            if (!IsCurrent(s))
                return false;
            if (n == 0)
                throw new IOException(ConnectionClosedText);
            bytesSent += n;
            if (bytesSent != currentFrame.GetLength())
                return true;
            lock (sendLock)
            {
                bytesSent = 0;
                if (sendQueue.Count > 0)
                {
                    currentFrame = sendQueue.Dequeue();
                    return true;
                }
                currentFrame = null;
                sendBusy = false;
                return false;
            }
        }

        /// <summary>Frames waiting behind the one in flight; for diagnostics.</summary>
        public int QueuedFrames
        {
            get
            {
                lock (sendLock)
                    return sendQueue.Count;
            }
        }

        public bool IsSending
        {
            get
            {
                lock (sendLock)
                    return sendBusy;
            }
        }

        public void Close()
        {
            Socket s = socket;
            socket = null;
            handshakePending = false;
            if (s != null)
                CloseSocket(s);
            state = EState.Closed;
            bytesReceived = 0;
            receiveFrame = new WireFrame();
            localPort = 0;
            remotePort = 0;
            localAddress = string.Empty;
            remoteAddress = string.Empty;
            connectionNumber = 0;
            try
            {
                lock (sendLock)
                {
                    sendQueue.Clear();
                    currentFrame = null;
                    bytesSent = 0;
                    sendBusy = false;
                }
            }
            catch (Exception e)
            {
                qorUtility.LogError(CloseLogPrefix + qorUtility.Describe(e));
            }
        }

        static void CloseSocket(Socket s)
        {
            try
            {
                s.Shutdown(SocketShutdown.Both);
            }
            catch (SocketException)
            {
                // Not connected yet, or already reset by the peer.
            }
            catch (ObjectDisposedException)
            {
            }
            catch (Exception e)
            {
                qorUtility.LogError(CloseLogPrefix + qorUtility.Describe(e));
            }
            try
            {
                s.Close();
            }
            catch (Exception e)
            {
                qorUtility.LogError(CloseLogPrefix + qorUtility.Describe(e));
            }
        }

        public void CheckReady()
        {
            try
            {
                if (state != EState.Connected)
                    throw new qorZorvaException(2, NotConnectedText);
                if (type == EType.Downstream)
                    throw new qorZorvaException(2, DownstreamSendText);
            }
            catch (Exception e)
            {
                qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
            }
        }

        public string Describe()
        {
            StringBuilder b = new StringBuilder();
            b.Append(TextOpen).Append(GetType().Name).Append(TextSeparator).Append(type).Append(TextSeparator)
                .Append(state).Append(TextSeparator).Append(connectionNumber).Append(TextSeparator)
                .Append(localAddress).Append(EndpointSeparator).Append(localPort).Append(TextSeparator)
                .Append(remoteAddress).Append(EndpointSeparator).Append(remotePort).Append(TextClose);
            return b.ToString();
        }

        /// <summary>
        /// A frame's text form for logs, except for frames that carry credentials (the hellos and the
        /// login text), which show only their id and length.
        /// </summary>
        internal static string LogText(IFrame frame)
        {
            if (frame == null)
                return string.Empty;
            int id = frame.GetId();
            if (id == (int)ETransportMessage.DownstreamHello || id == (int)ETransportMessage.UpstreamHello ||
                id == (int)EUqamMessage.UserName)
                return TextOpen + id + TextSeparator + frame.GetLength() + CredentialsHiddenText;
            return frame.ToString(32);
        }
    }
}
