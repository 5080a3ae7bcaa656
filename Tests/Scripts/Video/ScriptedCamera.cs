using System;
using qor.Video;
using System.Collections.Generic;
using System.Net;
using System.Net.Sockets;
using System.Text;
using System.Threading;

namespace VaravTests.Video
{
    /// <summary>
    /// A loopback peer that records each request and answers every connection with the same bytes,
    /// written in pieces of a chosen size (so that the client sees them split across reads), then holds
    /// the connection until the client leaves or the peer is disposed. It accepts at most
    /// `maxConnections` and gives up after `maxSeconds`. With `laterAnswers`, connection i (from 0)
    /// gets laterAnswers[i - 1] instead, the last of them for every connection past their end.
    /// </summary>
    public sealed class ScriptedCamera : IDisposable
    {
        readonly TcpListener listener;
        readonly Thread thread;
        readonly byte[] answer;
        readonly byte[][] laterAnswers;
        readonly int pieceSize;
        readonly int pauseMs;
        readonly int maxConnections;
        readonly DateTime deadline;
        readonly List<string> requests = new List<string>();
        volatile bool disposed;

        public ScriptedCamera(byte[] answer, int pieceSize = int.MaxValue, int pauseMs = 0, int maxConnections = 4,
            double maxSeconds = 20, byte[][] laterAnswers = null)
        {
            this.answer = answer;
            this.laterAnswers = laterAnswers;
            this.pieceSize = Math.Max(1, pieceSize);
            this.pauseMs = pauseMs;
            this.maxConnections = maxConnections;
            deadline = DateTime.UtcNow.AddSeconds(maxSeconds);
            listener = new TcpListener(IPAddress.Loopback, 0);
            listener.Start();
            thread = new Thread(Run) { IsBackground = true };
            thread.Start();
        }

        /// <summary>
        /// From this byte of the first connection's answer on (-1: never), one byte at a time with
        /// TrickleMs between them: a camera that trickles in the middle of a frame.
        /// </summary>
        public volatile int TrickleFrom = -1;
        public volatile int TrickleMs = 200;

        public int Port { get { return ((IPEndPoint)listener.LocalEndpoint).Port; } }

        public string Url(string pathAndQuery)
        {
            return "http://127.0.0.1:" + Port + pathAndQuery;
        }

        public List<string> Requests
        {
            get
            {
                lock (requests)
                    return new List<string>(requests);
            }
        }

        public static byte[] Ascii(string text)
        {
            return Encoding.ASCII.GetBytes(text);
        }

        public static byte[] Concat(params byte[][] pieces)
        {
            int total = 0;
            foreach (byte[] p in pieces)
                total += p.Length;
            var all = new byte[total];
            int at = 0;
            foreach (byte[] p in pieces)
            {
                Buffer.BlockCopy(p, 0, all, at, p.Length);
                at += p.Length;
            }
            return all;
        }

        bool TimeLeft { get { return !disposed && DateTime.UtcNow < deadline; } }

        void Run()
        {
            int served = 0;
            while (TimeLeft && served < maxConnections)
            {
                if (!listener.Pending())
                {
                    Thread.Sleep(5);
                    continue;
                }
                using (Socket s = listener.AcceptSocket())
                {
                    served++;
                    try
                    {
                        Serve(s, served - 1);
                    }
                    catch (SocketException)
                    {
                    }
                    catch (ObjectDisposedException)
                    {
                    }
                }
            }
        }

        void Serve(Socket s, int index)
        {
            byte[] answer = index == 0 || laterAnswers == null || laterAnswers.Length == 0
                ? this.answer : laterAnswers[Math.Min(index, laterAnswers.Length) - 1];
            s.ReceiveTimeout = 100;
            var head = new StringBuilder();
            var chunk = new byte[1024];
            while (TimeLeft && head.ToString().IndexOf("\r\n\r\n", StringComparison.Ordinal) < 0 && head.Length < 8192)
            {
                try
                {
                    int n = s.Receive(chunk);
                    if (n <= 0)
                        return;
                    head.Append(Encoding.ASCII.GetString(chunk, 0, n));
                }
                catch (SocketException e)
                {
                    if (e.SocketErrorCode != SocketError.TimedOut && e.SocketErrorCode != SocketError.WouldBlock)
                        throw;
                }
            }
            lock (requests)
                requests.Add(head.ToString());
            int trickle = index == 0 && TrickleFrom >= 0 ? Math.Min(TrickleFrom, answer.Length) : answer.Length;
            for (int at = 0; at < trickle && TimeLeft; at += pieceSize)
            {
                s.Send(answer, at, Math.Min(pieceSize, trickle - at), SocketFlags.None);
                if (pauseMs > 0)
                    Thread.Sleep(pauseMs);
            }
            for (int at = trickle; at < answer.Length && TimeLeft; at++)
            {
                s.Send(answer, at, 1, SocketFlags.None);
                Thread.Sleep(TrickleMs);
            }
            // Hold until the client goes away.
            while (TimeLeft)
            {
                if (s.Poll(50000, SelectMode.SelectRead))
                {
                    try
                    {
                        if (s.Receive(chunk) <= 0)
                            return;
                    }
                    catch (SocketException)
                    {
                        return;
                    }
                }
            }
        }

        public void Dispose()
        {
            disposed = true;
            thread.Join(5000);
            listener.Stop();
        }
    }
}
