using System;
using qor.Video;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Net;
using System.Net.Sockets;
using NUnit.Framework;

namespace VaravTests.Video
{
    /// <summary>
    /// The client against an MJPEG server written elsewhere: Debian's ffmpeg serving its mpjpeg muxer
    /// over HTTP on loopback. ffmpeg answers with chunked transfer coding, whatever the request's version.
    /// </summary>
    [TestFixture]
    public class MjpegClientFfmpegTest
    {
        const string Ffmpeg = "/usr/bin/ffmpeg";

        /// <summary>Fully decodes each file with libjpeg (through the test camera tool): "path WxH" lines.</summary>
        public static string DecodeWithLibjpeg(params string[] files)
        {
            var arguments = new List<string> { "--decode" };
            foreach (string f in files)
                arguments.Add("\"" + f + "\"");
            var info = new ProcessStartInfo(CameraServerProcess.ExecutablePath, string.Join(" ", arguments.ToArray()))
            {
                UseShellExecute = false,
                RedirectStandardOutput = true,
            };
            using (Process p = Process.Start(info))
            {
                string output = p.StandardOutput.ReadToEnd();
                Assert.IsTrue(p.WaitForExit(30000));
                return output.TrimEnd('\n');
            }
        }

        static int FreeLoopbackPort()
        {
            var probe = new TcpListener(IPAddress.Loopback, 0);
            probe.Start();
            int port = ((IPEndPoint)probe.LocalEndpoint).Port;
            probe.Stop();
            return port;
        }

        // ffmpeg serves a single client; connecting to see whether it listens would use it up, so look
        // for the listening socket in the kernel's table instead.
        static bool IsListening(int port)
        {
            string local = "0100007F:" + port.ToString("X4", CultureInfo.InvariantCulture);
            foreach (string line in File.ReadAllLines("/proc/net/tcp"))
            {
                string[] cols = line.Split(new[] { ' ' }, StringSplitOptions.RemoveEmptyEntries);
                if (cols.Length > 3 && cols[1] == local && cols[3] == "0A")
                    return true;
            }
            return false;
        }

        // ffmpeg's own content type for mpjpeg over HTTP, and the one a camera would announce.
        [TestCase("")]
        [TestCase("multipart/x-mixed-replace;boundary=ffmpeg")]
        public void FramesFromFfmpegDecodeAsJpeg(string contentType)
        {
            Assert.IsTrue(File.Exists(Ffmpeg), "ffmpeg is missing: install the packages of Tools/debian-packages.txt");
            int port = FreeLoopbackPort();
            string arguments = "-hide_banner -loglevel error -nostdin -re -f lavfi -i testsrc=size=160x120:rate=10 -t 60"
                + " -f mpjpeg" + (contentType.Length > 0 ? " -content_type " + contentType : "")
                + " -listen 1 http://127.0.0.1:" + port + "/cam";
            var ffmpeg = Process.Start(new ProcessStartInfo(Ffmpeg, arguments) { UseShellExecute = false });
            var files = new List<string>();
            var client = new MjpegClient();
            var recorder = new StreamRecorder(client, false);
            try
            {
                Assert.IsTrue(CameraServerProcess.WaitFor(() => IsListening(port), 30), "ffmpeg does not listen");
                client.SetUrl("http://127.0.0.1:" + port + "/cam");
                client.Start();
                List<byte[]> frames = StreamRecorder.DrainQueue(client, 5, 30);
                client.Stop();
                Assert.AreEqual(5, frames.Count, "frames; reports: " + StreamRecorder.Describe(recorder.Reports));
                for (int i = 0; i < frames.Count; i++)
                {
                    Assert.IsTrue(TestJpegFrames.HasJpegMarkers(frames[i], 0, frames[i].Length), "markers of frame " + i);
                    string file = System.IO.Path.Combine(System.IO.Path.GetTempPath(),
                        "varav-ffmpeg-" + port + "-" + i + ".jpg");
                    File.WriteAllBytes(file, frames[i]);
                    files.Add(file);
                }
                string[] decoded = DecodeWithLibjpeg(files.ToArray()).Split('\n');
                Assert.AreEqual(files.Count, decoded.Length);
                for (int i = 0; i < files.Count; i++)
                    Assert.AreEqual(files[i] + " 160x120", decoded[i]);
                Assert.IsEmpty(recorder.Reports, StreamRecorder.Describe(recorder.Reports));
            }
            finally
            {
                client.Stop();
                try
                {
                    if (!ffmpeg.HasExited)
                        ffmpeg.Kill();
                }
                catch (InvalidOperationException)
                {
                    // It ended by itself between the look and the kill.
                }
                ffmpeg.WaitForExit(5000);
                ffmpeg.Dispose();
                foreach (string f in files)
                    File.Delete(f);
            }
        }
    }
}
