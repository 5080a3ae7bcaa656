using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Threading;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>
    /// A driver with its own persistent data folder, local database and password key folder, all
    /// temporary, and a record of every driver event as a short text ("available", "ready",
    /// "progress NoError complete", "state Connected"). The test thread is the main thread: it pumps.
    /// </summary>
    public sealed class DriverHarness : IDisposable
    {
        public readonly string Root;
        public readonly string DataFolder;
        public readonly string KeyFolder;
        public readonly DriverUqam Driver;
        public readonly List<string> Events = new List<string>();
        public readonly List<TcpClientUqam.IDownloadConfiguration> Downloads = new List<TcpClientUqam.IDownloadConfiguration>();
        public readonly List<string> AvailablePaths = new List<string>();
        public readonly List<string> AvailableUsers = new List<string>();
        public readonly List<IFrame> Frames = new List<IFrame>();

        public DriverHarness(ISessionClock clock = null)
        {
            Root = Path.Combine(Path.GetTempPath(), "varav-driver-" + Guid.NewGuid().ToString("N"));
            DataFolder = Path.Combine(Root, "data");
            KeyFolder = Path.Combine(Root, "keys");
            Directory.CreateDirectory(DataFolder);
            string data = DataFolder;
            qorUtility.PersistentDataPathSource = () => data;
            string keys = KeyFolder;
            qorPasswordProtector.KeyFolderSource = () => keys;
            qorLocalDatabase.DatabasePath = qorLocalDatabase.PathIn(DataFolder);
            qorLocalDatabase.CreateTables();

            Driver = new DriverUqam(true, true, clock);
            Driver.Connecting += d => Events.Add("connecting");
            Driver.Disconnected += d => Events.Add("disconnected");
            Driver.StateChanged += (d, state, argument) => Events.Add("state " + state);
            Driver.ConnectionChanged += (d, type, state, argument) => Events.Add("connection " + type + " " + state);
            Driver.DownloadProgress += (d, download) =>
            {
                Downloads.Add(download);
                Events.Add("progress " + (EDownloadState)download.State + (download.IsComplete ? " complete" : " running"));
            };
            Driver.ConfigurationAvailable += (d, path, user) =>
            {
                AvailablePaths.Add(path);
                AvailableUsers.Add(user);
                Events.Add("available");
            };
            Driver.ConfigurationReady += d => Events.Add("ready");
            Driver.FrameReceived += (d, frame) => Frames.Add(frame);
        }

        public string ConfigurationPath(string name)
        {
            return Path.Combine(DataFolder, name + ServerLinkConstants.ConfigurationFileSuffix);
        }

        public string TemporaryPath(string name)
        {
            return Path.Combine(DataFolder, name + DriverUqam.TemporarySuffix);
        }

        public int Count(string entry)
        {
            return Events.FindAll(e => e == entry).Count;
        }

        /// <summary>Pumps every 2 ms until the condition holds or the time is up.</summary>
        public bool PumpUntil(Func<bool> condition, double seconds = 15)
        {
            var watch = Stopwatch.StartNew();
            while (watch.Elapsed.TotalSeconds < seconds)
            {
                Driver.PumpEvents();
                if (condition())
                    return true;
                Thread.Sleep(2);
            }
            return condition();
        }

        public void PumpFor(double seconds)
        {
            PumpUntil(() => false, seconds);
        }

        /// <summary>The last finished download reported, or null.</summary>
        public TcpClientUqam.IDownloadConfiguration LastFinished
        {
            get { return Downloads.FindLast(d => d.IsComplete); }
        }

        public void Dispose()
        {
            Driver.Disconnect();
            qorUtility.PersistentDataPathSource = null;
            qorPasswordProtector.KeyFolderSource = null;
            qorLocalDatabase.DatabasePath = string.Empty;
            try
            {
                Directory.Delete(Root, true);
            }
            catch (IOException)
            {
            }
        }
    }
}
