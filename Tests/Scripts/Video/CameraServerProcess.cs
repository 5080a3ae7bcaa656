using System;
using qor.Video;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Threading;
using NUnit.Framework;

namespace VaravTests.Video
{
    /// <summary>
    /// The built test camera (varav-camera-server) as a child process on an ephemeral loopback port. It
    /// stops by itself after its time limit and as soon as this process closes its stdin.
    /// </summary>
    public sealed class CameraServerProcess : IDisposable
    {
        readonly Process process;
        readonly List<string> lines = new List<string>();
        readonly object linesLock = new object();
        readonly System.Text.StringBuilder errors = new System.Text.StringBuilder();
        Thread errorReader;

        public int Port { get; private set; }

        public static string ExecutablePath
        {
            get
            {
                string dir = Environment.GetEnvironmentVariable("VARAV_BUILD_DIR");
                Assert.IsNotNull(dir, "VARAV_BUILD_DIR is not set (run through ctest)");
                return System.IO.Path.Combine(dir, "varav-camera-server");
            }
        }

        public CameraServerProcess(string extraArguments = "", int maxSeconds = 60)
        {
            var info = new ProcessStartInfo(ExecutablePath,
                "--port 0 --exit-with-stdin --max-seconds " + maxSeconds + " " + extraArguments)
            {
                UseShellExecute = false,
                RedirectStandardInput = true,
                RedirectStandardOutput = true,
                RedirectStandardError = true,
            };
            process = Process.Start(info);
            string first = process.StandardOutput.ReadLine();
            if (first == null || !first.StartsWith("listening 127.0.0.1:", StringComparison.Ordinal))
            {
                string error = process.StandardError.ReadToEnd();
                process.WaitForExit(5000);
                process.Dispose();
                Assert.Fail("camera server did not start: " + first + " " + error);
            }
            Port = int.Parse(first.Substring(first.LastIndexOf(':') + 1));
            var reader = new Thread(() =>
            {
                string line;
                while ((line = process.StandardOutput.ReadLine()) != null)
                {
                    lock (linesLock)
                        lines.Add(line);
                }
            }) { IsBackground = true };
            reader.Start();
            // Read so that a chatty sanitizer can never block the server on a full pipe.
            errorReader = new Thread(() =>
            {
                string line;
                while ((line = process.StandardError.ReadLine()) != null)
                {
                    lock (errors)
                        errors.AppendLine(line);
                }
            }) { IsBackground = true };
            errorReader.Start();
        }

        public string Url(string pathAndQuery)
        {
            return "http://127.0.0.1:" + Port + pathAndQuery;
        }

        public List<string> Lines
        {
            get
            {
                lock (linesLock)
                    return new List<string>(lines);
            }
        }

        public int CountLines(string prefix)
        {
            int n = 0;
            foreach (string line in Lines)
            {
                if (line.StartsWith(prefix, StringComparison.Ordinal))
                    n++;
            }
            return n;
        }

        /// <summary>Connections accepted whose close the server has not seen yet.</summary>
        public int OpenConnections
        {
            get { return CountLines("open ") - CountLines("closed "); }
        }

        /// <summary>Polls `condition` every 10 ms until it holds or the time is up.</summary>
        public static bool WaitFor(Func<bool> condition, double seconds)
        {
            var clock = Stopwatch.StartNew();
            while (clock.Elapsed.TotalSeconds < seconds)
            {
                if (condition())
                    return true;
                Thread.Sleep(10);
            }
            return condition();
        }

        /// <summary>
        /// Ends the server through its stdin and asserts that it exited cleanly: the server is built with
        /// the sanitizers, which report through the exit status and stderr.
        /// </summary>
        public void Dispose()
        {
            bool exited = false;
            int code = -1;
            try
            {
                process.StandardInput.Close();
                exited = process.WaitForExit(5000);
                if (!exited)
                    process.Kill();
                else
                    code = process.ExitCode;
            }
            catch (InvalidOperationException)
            {
            }
            if (errorReader != null)
                errorReader.Join(2000);
            process.Dispose();
            string stderr;
            lock (errors)
                stderr = errors.ToString();
            Assert.IsTrue(exited, "the camera server did not stop when its stdin closed");
            Assert.AreEqual(0, code, "camera server exit status; stderr: " + stderr);
            Assert.AreEqual("", stderr, "camera server stderr");
        }
    }
}
