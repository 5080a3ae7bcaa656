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
    public sealed class CameraServerProcess : ToolProcess
    {
        public static string ExecutablePath
        {
            get { return BuiltToolPath("varav-camera-server"); }
        }

        public CameraServerProcess(string extraArguments = "", int maxSeconds = 60)
            : base("varav-camera-server", 0, maxSeconds, extraArguments)
        {
        }

        public string Url(string pathAndQuery)
        {
            return "http://127.0.0.1:" + Port + pathAndQuery;
        }

        /// <summary>Connections accepted whose close the server has not seen yet.</summary>
        public int OpenConnections
        {
            get { return CountLines("open ") - CountLines("closed "); }
        }

        /// <summary>
        /// Ends the server through its stdin and asserts that it exited cleanly: the server is built with
        /// the sanitizers, which report through the exit status and stderr.
        /// </summary>
        public override void Dispose()
        {
            Ending ending = Stop();
            Assert.IsTrue(ending.StoppedWhenAsked, "the camera server did not stop when its stdin closed");
            Assert.AreEqual(0, ending.ExitCode, "camera server exit status; stderr: " + ending.Errors);
            Assert.AreEqual("", ending.Errors, "camera server stderr");
        }
    }
}
