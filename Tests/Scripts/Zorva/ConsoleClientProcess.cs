using System;
using System.Diagnostics;
using System.IO;
using System.Text;
using NUnit.Framework;

namespace VaravTests.Zorva
{
    /// <summary>
    /// The built console client (varav-client-console) as a child process against a simulator, with
    /// its standard error for the caller and its standard output kept to explain a run that outlives
    /// its time.
    /// </summary>
    public static class ConsoleClientProcess
    {
        // The client gives up after --seconds; the wait allows for a loaded machine on top.
        public const int ClientSeconds = 30;

        public static int WaitMilliseconds(int seconds)
        {
            return (seconds + 30) * 1000;
        }

        /// <summary>wrapper: a program and its options that run the client's mono (e.g. "/usr/bin/time -v").</summary>
        public static Process Start(HomeServerProcess server, string root, StringBuilder errors = null,
            StringBuilder output = null, string wrapper = null, int seconds = ClientSeconds)
        {
            string exe = Path.Combine(Environment.GetEnvironmentVariable("VARAV_BUILD_DIR"), "Data", "Managed",
                "varav-client-console.exe");
            Assert.IsTrue(File.Exists(exe), exe);
            string arguments = exe + " --host " + server.HostText + " --data " + Path.Combine(root, "data") + " --keys " +
                Path.Combine(root, "keys") + " --seconds " + seconds;
            string program = "mono";
            if (!string.IsNullOrEmpty(wrapper))
            {
                int space = wrapper.IndexOf(' ');
                program = space < 0 ? wrapper : wrapper.Substring(0, space);
                arguments = (space < 0 ? string.Empty : wrapper.Substring(space + 1) + " ") + "mono " + arguments;
            }
            var info = new ProcessStartInfo(program, arguments)
            {
                UseShellExecute = false,
                RedirectStandardOutput = true,
                RedirectStandardError = true,
            };
            // The client connects with the password it is given or the profile stored for the host and
            // user; these runs store none, so they give the simulator's demo password.
            if (Environment.GetEnvironmentVariable("VARAV_CLIENT_PASSWORD") == null)
                info.EnvironmentVariables["VARAV_CLIENT_PASSWORD"] = "demo";
            Process p = Process.Start(info);
            p.OutputDataReceived += (sender, e) => Append(output, e.Data);
            p.ErrorDataReceived += (sender, e) => Append(errors, e.Data);
            p.BeginOutputReadLine();
            p.BeginErrorReadLine();
            return p;
        }

        /// <summary>The client's exit code; a client that never exits is killed and fails the test with what it printed.</summary>
        public static int Run(HomeServerProcess server, string root, StringBuilder errors = null, int seconds = ClientSeconds)
        {
            var output = new StringBuilder();
            using (Process p = Start(server, root, errors, output, null, seconds))
                return Finish(p, output, seconds);
        }

        /// <summary>The exit code of a client started with Start and these seconds.</summary>
        public static int Finish(Process p, StringBuilder output, int seconds = ClientSeconds)
        {
            if (!p.WaitForExit(WaitMilliseconds(seconds)))
            {
                p.Kill();
                p.WaitForExit();
                output = output ?? new StringBuilder();
                lock (output)
                    Assert.Fail("the console client did not exit within " + WaitMilliseconds(seconds) / 1000 + " s:\n" + output);
            }
            // The parameterless wait also waits for the redirected streams to be read to their end.
            p.WaitForExit();
            return p.ExitCode;
        }

        public static void RunToSuccess(HomeServerProcess server, string root)
        {
            var errors = new StringBuilder();
            Assert.AreEqual(0, Run(server, root, errors), errors.ToString());
        }

        static void Append(StringBuilder to, string line)
        {
            if (to == null || line == null)
                return;
            lock (to)
                to.AppendLine(line);
        }
    }
}
