using System;
using System.Collections.Generic;
using System.Threading;
using NUnit.Framework;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>
    /// The driver's pump by time: what waits is taken for as long as a frame gives it, not five
    /// events a frame; behind a backlog only each element's newest value is handed on, in order
    /// with the other events; a backlog that lasts is said once, and its end.
    /// </summary>
    [TestFixture]
    public class DriverPumpTimeTest
    {
        static WireFrame Value(int id, uint value)
        {
            var f = new WireFrame();
            f.SetKind((int)EFrameKind.Answer);
            f.SetId(id);
            f.SetUInt32(value);
            return f;
        }

        static DriverUqam Driver(List<string> seen)
        {
            var driver = new DriverUqam(true, true, new ManualSessionClock());
            driver.FrameReceived += (d, frame) => seen.Add(frame.GetId() + "=" + frame.GetUInt32());
            driver.StateChanged += (d, state, argument) => seen.Add("state " + state);
            return driver;
        }

        [Test]
        public void EverythingWaitingIsTakenInOneCallWhileItsTimeLasts()
        {
            var seen = new List<string>();
            DriverUqam driver = Driver(seen);
            driver.PumpMilliseconds = 60000;
            // Below the backlog every value is handed on, each in turn, the same element's too.
            for (int i = 0; i < DriverUqam.NewestOnlyAfterEvents; i++)
                driver.SessionClient.EnqueueEvent(new DriverFrameEvent(Value(3013, (uint)i)));
            driver.NewestOnly = f => true;
            driver.PumpEvents();
            Assert.AreEqual(DriverUqam.NewestOnlyAfterEvents, seen.Count);
            for (int i = 0; i < seen.Count; i++)
                Assert.AreEqual("3013=" + i, seen[i]);
            Assert.AreEqual(0, driver.PassedOverCount);
        }

        [Test]
        public void ACallEndsWhenItsTimeIsUpAndTakesItsFewestEventsAtLeast()
        {
            var seen = new List<string>();
            DriverUqam driver = Driver(seen);
            driver.FrameReceived += (d, frame) => Thread.Sleep(3);
            driver.PumpMilliseconds = 1;
            int fewest = DriverUqam.FewestEventsPerPump;
            for (int i = 0; i < 3 * fewest; i++)
                driver.SessionClient.EnqueueEvent(new DriverFrameEvent(Value(100 + i, 0)));
            var perCall = new List<int>();
            for (int call = 0; call < 4; call++)
            {
                int before = seen.Count;
                driver.PumpEvents();
                perCall.Add(seen.Count - before);
            }
            Assert.AreEqual(new[] { fewest, fewest, fewest, 0 }, perCall.ToArray());
        }

        [Test]
        public void WhenTheTimeIsUpTheElementValuesWaitingNextAreTakenEachOnesNewestAndTheRestWaits()
        {
            var seen = new List<string>();
            DriverUqam driver = Driver(seen);
            driver.FrameReceived += (d, frame) => Thread.Sleep(3);
            driver.PumpMilliseconds = 1;
            driver.NewestOnly = f => f.GetId() < 1000;
            TcpClientUqam session = driver.SessionClient;
            for (int i = 0; i < DriverUqam.FewestEventsPerPump + 4; i++)
                session.EnqueueEvent(new DriverFrameEvent(Value(10 + i % 2, (uint)i)));
            session.EnqueueEvent(new DriverStateEvent(TcpClient.EState.ConnectionLost, "gone"));
            session.EnqueueEvent(new DriverFrameEvent(Value(10, 100)));
            using (new LogCapture())
            {
                driver.PumpEvents();
                // The fewest a call takes in turn, then of the values behind them each id's newest.
                Assert.AreEqual(new[] { "10=0", "11=1", "10=2", "11=3", "10=4", "11=7", "10=8" }, seen.ToArray());
                Assert.AreEqual(2, session.QueuedEventCount, "the state and the value behind it wait");
                driver.PumpEvents();
            }
            Assert.AreEqual(new[] { "10=0", "11=1", "10=2", "11=3", "10=4", "11=7", "10=8", "state ConnectionLost", "10=100" }, seen.ToArray());
        }

        [Test]
        public void BehindABacklogOnlyEachElementsNewestValueIsHandedOnInOrderWithTheOtherEvents()
        {
            var seen = new List<string>();
            DriverUqam driver = Driver(seen);
            driver.PumpMilliseconds = 60000;
            // The session's own messages and queries are every one handed on.
            driver.NewestOnly = f => f.GetId() < 1000;
            TcpClientUqam session = driver.SessionClient;
            for (int i = 0; i < 200; i++)
                session.EnqueueEvent(new DriverFrameEvent(Value(10 + i % 3, (uint)i)));
            session.EnqueueEvent(new DriverFrameEvent(Value(5000, 1)));
            session.EnqueueEvent(new DriverStateEvent(TcpClient.EState.ConnectionLost, "gone"));
            for (int i = 200; i < 400; i++)
                session.EnqueueEvent(new DriverFrameEvent(Value(10 + i % 3, (uint)i)));
            session.EnqueueEvent(new DriverFrameEvent(Value(5000, 2)));
            using (new LogCapture())
                driver.PumpEvents();
            Assert.AreEqual(new[]
            {
                // Each id where its first value stood, with its newest before the next other event.
                "10=198", "11=199", "12=197", "5000=1", "state ConnectionLost",
                "12=398", "10=399", "11=397", "5000=2",
            }, seen.ToArray());
            Assert.AreEqual(400 - 6, driver.PassedOverCount);
        }

        [Test]
        public void AValueHeldWhenAListenerFailsIsHandedOnAtTheNextCallAndNoneIsLost()
        {
            var seen = new List<string>();
            DriverUqam driver = Driver(seen);
            driver.PumpMilliseconds = 60000;
            driver.NewestOnly = f => true;
            bool failed = false;
            driver.FrameReceived += (d, frame) =>
            {
                if (frame.GetId() == 11 && !failed)
                {
                    failed = true;
                    throw new InvalidOperationException("listener fails");
                }
            };
            for (int i = 0; i < 300; i++)
                driver.SessionClient.EnqueueEvent(new DriverFrameEvent(Value(10 + i % 3, (uint)i)));
            using (var log = new LogCapture())
            {
                driver.PumpEvents();
                Assert.AreEqual(new[] { "10=297", "11=298" }, seen.ToArray());
                Assert.AreEqual(1, log.Lines.Count);
                driver.SessionClient.EnqueueEvent(new DriverFrameEvent(Value(10, 1000)));
                driver.PumpEvents();
            }
            Assert.AreEqual(new[] { "10=297", "11=298", "12=299", "10=1000" }, seen.ToArray());
        }

        [Test]
        public void ABacklogThatLastsIsSaidOnceAndItsEndLogged()
        {
            var seen = new List<string>();
            DriverUqam driver = Driver(seen);
            var notices = new List<string>();
            driver.Notice += (d, text) => notices.Add(text);
            driver.PumpMilliseconds = 0;
            for (int i = 0; i < 100; i++)
                driver.SessionClient.EnqueueEvent(new DriverFrameEvent(Value(100 + i, 0)));
            using (var log = new LogCapture())
            {
                driver.PumpEvents();
                Assert.IsEmpty(notices, "a queue not emptied at once is no backlog yet");
                Thread.Sleep((int)DriverUqam.BacklogSayMilliseconds + 100);
                driver.PumpEvents();
                driver.PumpEvents();
                Assert.AreEqual(new[] { DriverUqam.BacklogNotice }, notices.ToArray());
                Assert.AreEqual(1, log.Lines.FindAll(l => l.Contains("the server sends faster than the client takes in: 90 events wait")).Count,
                                string.Join("\n", log.Lines.ToArray()));
                driver.PumpMilliseconds = 60000;
                driver.PumpEvents();
                Assert.AreEqual(100, seen.Count);
                Assert.AreEqual(1, log.Lines.FindAll(l => l.Contains("the client has caught up with the server after")).Count,
                                string.Join("\n", log.Lines.ToArray()));
                driver.PumpEvents();
                Assert.AreEqual(1, notices.Count);
            }
        }
    }
}
