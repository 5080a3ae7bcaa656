using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.Text;
using System.Threading;
using NUnit.Framework;

namespace VaravTests
{
    /// <summary>
    /// A test tool built beside the tests (the home-server simulator, the test camera) run as a child
    /// process on a loopback port. The tool announces "listening 127.0.0.1:PORT" as its first line, and
    /// stops by itself after its time limit and as soon as this process closes its stdin.
    /// </summary>
    public class ToolProcess : IDisposable
    {
        readonly Process process;
        readonly List<string> lines = new List<string>();
        readonly StringBuilder errors = new StringBuilder();
        readonly Thread outputReader;
        readonly Thread errorReader;
        bool stopped;

        public int Port { get; private set; }

        public static string BuiltToolPath(string name)
        {
            string dir = Environment.GetEnvironmentVariable("VARAV_BUILD_DIR");
            Assert.IsNotNull(dir, "VARAV_BUILD_DIR is not set (run through ctest)");
            return System.IO.Path.Combine(dir, name);
        }

        protected ToolProcess(string tool, int port, int maxSeconds, string extraArguments)
        {
            var info = new ProcessStartInfo(BuiltToolPath(tool),
                "--port " + port + " --exit-with-stdin --max-seconds " + maxSeconds + " " + extraArguments)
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
                Stop();
                Assert.Fail(tool + " did not start: " + first + " " + error);
            }
            Port = int.Parse(first.Substring(first.LastIndexOf(':') + 1), CultureInfo.InvariantCulture);
            outputReader = StartReader(() => process.StandardOutput.ReadLine(), line =>
            {
                lock (lines)
                    lines.Add(line);
            });
            // Drained so that a chatty sanitizer can never block the tool on a full pipe.
            errorReader = StartReader(() => process.StandardError.ReadLine(), line =>
            {
                lock (errors)
                    errors.AppendLine(line);
            });
        }

        static Thread StartReader(Func<string> read, Action<string> keep)
        {
            var reader = new Thread(() =>
            {
                string line;
                while ((line = read()) != null)
                    keep(line);
            }) { IsBackground = true };
            reader.Start();
            return reader;
        }

        public List<string> Lines
        {
            get
            {
                lock (lines)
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

        /// <summary>A command line for the tool's stdin.</summary>
        public void Command(string line)
        {
            process.StandardInput.WriteLine(line);
            process.StandardInput.Flush();
        }

        /// <summary>Ends the tool at once, as a crash would: the kernel resets its connections.</summary>
        public void Kill()
        {
            try
            {
                process.Kill();
                process.WaitForExit(5000);
            }
            catch (InvalidOperationException)
            {
            }
        }

        /// <summary>Polls the condition every 5 ms until it holds or the time is up.</summary>
        public static bool WaitFor(Func<bool> condition, double seconds)
        {
            var watch = Stopwatch.StartNew();
            while (watch.Elapsed.TotalSeconds < seconds)
            {
                if (condition())
                    return true;
                Thread.Sleep(5);
            }
            return condition();
        }

        /// <summary>How the tool ended: whether it had stopped, or stopped once its stdin closed, its exit
        /// status (-1 when it had to be killed) and what it wrote to stderr.</summary>
        protected struct Ending
        {
            public bool StoppedWhenAsked;
            public int ExitCode;
            public string Errors;
        }

        protected Ending Stop()
        {
            var ending = new Ending { ExitCode = -1 };
            if (stopped)
                return ending;
            stopped = true;
            try
            {
                if (!process.HasExited)
                    process.StandardInput.Close();
                ending.StoppedWhenAsked = process.WaitForExit(5000);
                if (!ending.StoppedWhenAsked)
                {
                    process.Kill();
                    process.WaitForExit(5000);
                }
                else
                {
                    ending.ExitCode = process.ExitCode;
                }
            }
            catch (InvalidOperationException)
            {
            }
            catch (System.IO.IOException)
            {
            }
            if (outputReader != null)
                outputReader.Join(2000);
            if (errorReader != null)
                errorReader.Join(2000);
            // The runtime keeps the redirected pipes open past Dispose; close them here.
            try
            {
                process.StandardOutput.Close();
                process.StandardError.Close();
            }
            catch (InvalidOperationException)
            {
            }
            process.Dispose();
            lock (errors)
                ending.Errors = errors.ToString();
            return ending;
        }

        public virtual void Dispose()
        {
            Stop();
        }
    }
}
