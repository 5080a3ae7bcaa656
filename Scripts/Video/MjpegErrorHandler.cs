namespace qor.Video
{
    /// <summary>
    /// A failure of <paramref name="stream"/>: <paramref name="information"/> is either a text or the
    /// failure object itself.
    /// </summary>
    public delegate void MjpegErrorHandler(IMjpegStream stream, object information);
}
