namespace qor.Video
{
    /// <summary>
    /// A complete frame, offered in place: its JPEG bytes are buffer[offset .. offset + count). The buffer
    /// is the client's receive buffer and is reused as soon as the handler returns, so a handler copies
    /// what it keeps. Runs on a socket completion thread.
    /// </summary>
    public delegate void MjpegFrameHandler(IMjpegStream stream, byte[] buffer, int offset, int count);
}
