using System;
using System.Collections.Generic;
using NUnit.Framework;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>One connection against the home-server simulator on loopback.</summary>
    [TestFixture]
    public class TcpClientTest
    {
        sealed class ClientRecorder
        {
            readonly object gate = new object();
            public readonly List<object> States = new List<object>();
            public readonly List<object> IoErrors = new List<object>();
            public readonly List<IFrame> Frames = new List<IFrame>();

            public ClientRecorder(TcpClient client)
            {
                client.StateChanged += (c, argument) =>
                {
                    lock (gate)
                        States.Add(argument);
                };
                client.IoError += (c, argument) =>
                {
                    lock (gate)
                        IoErrors.Add(argument);
                };
                client.FrameReceived += (c, frame) =>
                {
                    lock (gate)
                        Frames.Add(frame);
                };
            }

            public int StateCount
            {
                get
                {
                    lock (gate)
                        return States.Count;
                }
            }

            public int IoErrorCount
            {
                get
                {
                    lock (gate)
                        return IoErrors.Count;
                }
            }

            public int FrameCount
            {
                get
                {
                    lock (gate)
                        return Frames.Count;
                }
            }

            public object FirstState
            {
                get
                {
                    lock (gate)
                        return States[0];
                }
            }
        }

        static WireFrame ParameterWrite(int id, uint value)
        {
            var f = new WireFrame();
            f.SetKind((int)EFrameKind.Command);
            f.SetId(id);
            f.SetUInt32(value);
            return f;
        }

        static TcpClient ConnectedUpstream(HomeServerProcess server, ClientRecorder[] recorder = null)
        {
            var client = new TcpClient(TcpClient.EType.Upstream);
            var r = new ClientRecorder(client);
            if (recorder != null)
                recorder[0] = r;
            client.Connect(server.HostText, 18000, "anna", "pw");
            Assert.IsTrue(HomeServerProcess.WaitFor(() => r.StateCount > 0, 10));
            Assert.AreEqual(TcpClient.EState.Connected, client.State);
            return client;
        }

        [Test]
        public void HostTextChoosesHostAndPort()
        {
            using (var server = new HomeServerProcess())
            {
                ushort p = (ushort)server.Port;
                var cases = new[]
                {
                    new { Text = "127.0.0.1:" + p, Default = (ushort)18000, Host = "127.0.0.1", Port = p, Connects = true, Refused = false },
                    new { Text = "127.0.0.1", Default = p, Host = "127.0.0.1", Port = p, Connects = true, Refused = false },
                    // A port that is no number is not quietly the default one: nothing is tried.
                    new { Text = "127.0.0.1:ab", Default = p, Host = "127.0.0.1", Port = p, Connects = false, Refused = true },
                    new { Text = " 127.0.0.1 : " + p, Default = (ushort)18000, Host = "127.0.0.1", Port = p, Connects = true, Refused = false },
                    // Two colons: the whole text is the host, and the default port applies. (An IPv6
                    // literal, so that no name lookup leaves the machine; an IPv4 socket cannot use it.)
                    new { Text = "::1:b:c", Default = (ushort)18000, Host = "::1:b:c", Port = (ushort)18000, Connects = false, Refused = false },
                };
                foreach (var c in cases)
                {
                    var client = new TcpClient(TcpClient.EType.Upstream);
                    var recorder = new ClientRecorder(client);
                    client.Connect(c.Text, c.Default, "anna", "pw");
                    Assert.AreEqual(c.Host, client.Host, c.Text);
                    Assert.AreEqual(c.Port, client.Port, c.Text);
                    if (c.Refused)
                        Assert.AreEqual(TcpClient.EState.ConnectFailed, client.State, c.Text);
                    if (!c.Connects)
                    {
                        client.Close();
                        continue;
                    }
                    Assert.IsTrue(HomeServerProcess.WaitFor(() => recorder.StateCount > 0, 10), c.Text);
                    Assert.AreEqual(TcpClient.EState.Connected, client.State, c.Text);
                    client.Close();
                }
            }
        }

        [Test]
        public void HandshakeReplyDecidesTheState()
        {
            var cases = new[]
            {
                new { Args = "--first-number 42", Type = TcpClient.EType.Upstream, State = TcpClient.EState.Connected, Number = 42u },
                new { Args = "--fault reject", Type = TcpClient.EType.Upstream, State = TcpClient.EState.Rejected, Number = 0u },
                new { Args = "--fault refuse --refuse-status 7", Type = TcpClient.EType.Upstream, State = TcpClient.EState.Refused, Number = 0u },
                new { Args = "--fault wrong-id", Type = TcpClient.EType.Downstream, State = TcpClient.EState.ConnectFailed, Number = 0u },
                new { Args = "--fault wrong-id", Type = TcpClient.EType.Upstream, State = TcpClient.EState.Connected, Number = 1u },
            };
            foreach (var c in cases)
            {
                string name = c.Args + " " + c.Type;
                using (var server = new HomeServerProcess(c.Args))
                {
                    var client = new TcpClient(c.Type);
                    var recorder = new ClientRecorder(client);
                    client.Connect(server.HostText, 18000, "anna", "pw");
                    Assert.IsTrue(HomeServerProcess.WaitFor(() => recorder.StateCount > 0, 10), name);
                    System.Threading.Thread.Sleep(50);
                    Assert.AreEqual(1, recorder.StateCount, name);
                    if (c.State == TcpClient.EState.ConnectFailed)
                    {
                        Assert.IsInstanceOf<string>(recorder.FirstState, name);
                        Assert.AreEqual(TcpClient.EState.ConnectFailed, client.State, name);
                    }
                    else
                    {
                        Assert.AreEqual(c.State, recorder.FirstState, name);
                    }
                    if (c.State == TcpClient.EState.Connected)
                    {
                        Assert.AreEqual(c.Number, client.ConnectionNumber, name);
                        Assert.AreEqual("127.0.0.1", client.RemoteAddress, name);
                        Assert.AreEqual(server.Port, client.RemotePort, name);
                        Assert.AreNotEqual(0, client.LocalPort, name);
                    }
                    if (c.State == TcpClient.EState.Rejected || c.State == TcpClient.EState.Refused)
                    {
                        // The client closes its side once the event is out.
                        Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountLines("close ") > 0, 20), name);
                        Assert.AreEqual(TcpClient.EState.Closed, client.State, name);
                    }
                    client.Close();
                }
            }
        }

        [Test]
        public void SendBeforeConnectedOrOnDownstreamSendsNothing()
        {
            using (var server = new HomeServerProcess())
            {
                var idle = new TcpClient(TcpClient.EType.Upstream);
                idle.Send(ParameterWrite(700, 1));
                Assert.IsFalse(idle.IsSending);
                Assert.AreEqual(0, idle.QueuedFrames);

                var down = new TcpClient(TcpClient.EType.Downstream);
                var recorder = new ClientRecorder(down);
                down.Connect(server.HostText, 18000, "anna", "pw");
                Assert.IsTrue(HomeServerProcess.WaitFor(() => recorder.StateCount > 0, 10));
                Assert.AreEqual(TcpClient.EState.Connected, down.State);
                down.Send(ParameterWrite(700, 2));
                Assert.IsFalse(down.IsSending);

                // An upstream frame sent afterwards is the first one the server sees after the hellos.
                TcpClient up = ConnectedUpstream(server);
                up.Send(ParameterWrite(701, 3));
                Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountFrames('u', true, 701) == 1, 20));
                Assert.AreEqual(0, server.CountFrames('d', true, 700));
                Assert.AreEqual(0, server.CountFrames('u', true, 700));
                down.Close();
                up.Close();
            }
        }

        [Test]
        public void ServerClosingTheDownstreamIsAnIoError()
        {
            using (var server = new HomeServerProcess())
            {
                var down = new TcpClient(TcpClient.EType.Downstream);
                var recorder = new ClientRecorder(down);
                down.Connect(server.HostText, 18000, "anna", "pw");
                Assert.IsTrue(HomeServerProcess.WaitFor(() => recorder.StateCount > 0, 10));
                server.Command("drop");
                Assert.IsTrue(HomeServerProcess.WaitFor(() => recorder.IoErrorCount > 0, 10));
                System.Threading.Thread.Sleep(50);
                Assert.AreEqual(1, recorder.IoErrorCount);
                Assert.AreEqual(TcpClient.EState.ConnectionLost, down.State);
                Assert.AreEqual(1, recorder.StateCount, "an I/O error is no state change");
                down.Close();
            }
        }

        [Test]
        public void CloseDiscardsQueuedFramesAndTheNextConnectionSendsAtOnce()
        {
            using (var server = new HomeServerProcess("--quiet"))
            {
                TcpClient up = ConnectedUpstream(server);
                var payload = new byte[60000];
                for (int i = 0; i < 200; i++)
                {
                    var f = new WireFrame();
                    f.SetKind((int)EFrameKind.Command);
                    f.SetId(702);
                    f.SetBytes(payload);
                    up.Send(f);
                }
                up.Close();
                Assert.IsFalse(up.IsSending);
                Assert.AreEqual(0, up.QueuedFrames);
                Assert.AreEqual(TcpClient.EState.Closed, up.State);
            }
            using (var server = new HomeServerProcess())
            {
                var up = new TcpClient(TcpClient.EType.Upstream);
                var recorder = new ClientRecorder(up);
                up.Connect(server.HostText, 18000, "anna", "pw");
                Assert.IsTrue(HomeServerProcess.WaitFor(() => recorder.StateCount > 0, 10));
                up.Send(ParameterWrite(703, 9));
                Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountFrames('u', true, 703) == 1, 20));
                Assert.IsTrue(HomeServerProcess.WaitFor(() => !up.IsSending, 20));
                up.Close();
            }
        }

        [Test]
        public void SilentPeerIsGivenUpAfterTheTimeLimit()
        {
            using (var server = new HomeServerProcess("--fault silent"))
            {
                var clock = new ManualSessionClock();
                var client = new TcpClient(TcpClient.EType.Upstream);
                client.Clock = clock;
                var recorder = new ClientRecorder(client);
                client.Connect(server.HostText, 18000, "anna", "pw");
                Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountLines("hello ") == 1, 20));
                clock.Advance(TcpClient.DefaultConnectTimeout - 1);
                Assert.IsFalse(client.CheckConnectTimeout(clock.Now));
                Assert.AreEqual(0, recorder.StateCount);
                clock.Advance(1);
                Assert.IsTrue(client.CheckConnectTimeout(clock.Now));
                Assert.AreEqual(1, recorder.StateCount);
                Assert.AreEqual(TcpClient.EState.ConnectFailed, client.State);
                Assert.IsFalse(client.CheckConnectTimeout(clock.Now), "an attempt is given up once");
                // The attempt's socket is closed, so the server sees it go.
                Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountLines("close ") == 1, 20));
                client.Close();
            }
        }
    }
}
