namespace qor.Video
{
    /// <summary>A live camera picture read as an MJPEG stream, as the rest of the application sees it.</summary>
    public interface IMjpegStream
    {
        string Host { get; }
        ushort Port { get; }
        string Url { get; }
        void SetUrl(string url);
        string Path { get; }
        string User { get; }
        string Password { get; }
        MjpegErrorHandler ErrorHandler { get; set; }
        MjpegFrameHandler FrameHandler { get; set; }
        /// <summary>Removes and returns the oldest complete frame, or null.</summary>
        byte[] DequeueFrame();
        /// <summary>The oldest complete frame, left in the queue, or null.</summary>
        byte[] PeekFrame();
        void ClearFrames();
        /// <summary>One line for logs; never carries the password or the user name.</summary>
        string Describe();
    }
}
