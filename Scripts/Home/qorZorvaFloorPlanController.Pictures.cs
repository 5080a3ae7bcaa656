using System;
using System.Collections.Generic;
using System.Threading;
using qor.Zorva;
using VaravEngine;

// The plan's pictures on their way to textures: read from the configuration database, weighed and
// decoded on a thread beside the frames, and only the textures made of the decoded pixels on the
// frame. One picture decoded on the frame took 1.5 s of it.
public partial class qorZorvaFloorPlanController
{
    const string PictureThreadName = "plan pictures";

    // Pictures whose texture could not be made, by stored name, with what their making threw: a
    // look that asks for one again fails as it did, without decoding it again.
    readonly Dictionary<string, Exception> failedPictures = new Dictionary<string, Exception>();
    // The decodings still running for this plan; a plan closed stops them.
    readonly List<PictureDecoding> pictureDecodings = new List<PictureDecoding>();

    /// <summary>
    /// One picture of the plan: what it is and the size it is shown at, set on the frame; what the
    /// thread found (its stored size, the size it is kept at, its pixels) set by <see cref="Decode"/>.
    /// </summary>
    public sealed class PictureWork
    {
        public string StoredName;
        public bool AsShown;
        public int ShownWidth, ShownHeight;
        public string DatabasePath;
        public Dictionary<string, qorPlanPictures.StyleUse> Shares;

        public int Width, Height, KeptWidth, KeptHeight;
        public int PartX, PartY, PartWidth, PartHeight;
        public int PixelsWidth, PixelsHeight, PixelBytes;
        public byte[] Pixels;
        public bool Opaque;
        // The bytes' digest with the part and size they are kept at: equal pictures make one texture.
        public string Content;
        public bool Missing;
        // Stored, its header read, and its rows not decoded: said so, not as a picture not there.
        public bool Undecoded;
        // What reading the database threw (logged on the frame), or what decoding threw.
        public Exception ReadFailure, Failure;
        // An earlier picture of the same decoding with the same content: its texture is this one's.
        public PictureWork SameAs;

        /// <summary>
        /// Reads, weighs and decodes the picture; any thread, no engine object made, nothing logged.
        /// A picture of the same content as one decoded earlier (by the digests given, to which this
        /// one's is added) is not decoded again: the earlier one's texture is its own.
        /// </summary>
        public void Decode(Dictionary<string, PictureWork> earlier)
        {
            try
            {
                byte[] bytes = qorConfigurationReader.ReadRows(DatabasePath, StoredName, true, out ReadFailure);
                int pixelBytes;
                // Weighed by the decoders, as the check weighed it: what they would not decode is not shown.
                if (bytes == null || bytes.Length == 0 || !qorPlanPictures.StoredSize(bytes, out Width, out Height, out pixelBytes))
                {
                    Missing = true;
                    return;
                }
                // The size it is kept at, as the plan's check weighed it: an area's picture as the
                // screen shows it, a picture the styles show parts of as the part they show and as
                // large as it is shown.
                qorPlanPictures.StyleUse use;
                if (AsShown)
                {
                    KeptWidth = ShownWidth;
                    KeptHeight = ShownHeight;
                }
                else if (Shares != null && Shares.TryGetValue(StoredName, out use))
                {
                    qorPlanPictures.StyleImageKept(Width, Height, use, out PartX, out PartY, out PartWidth, out PartHeight, out KeptWidth,
                                                   out KeptHeight);
                    if (PartWidth >= Width && PartHeight >= Height && KeptWidth >= Width && KeptHeight >= Height)
                        PartWidth = PartHeight = 0;
                }
                using (var md5 = System.Security.Cryptography.MD5.Create())
                    Content = Convert.ToBase64String(md5.ComputeHash(bytes)) + "|" + PartX + "," + PartY + "," + PartWidth + "," +
                              PartHeight + "|" + KeptWidth + "x" + KeptHeight;
                PictureWork same;
                if (earlier != null && earlier.TryGetValue(Content, out same))
                {
                    SameAs = same;
                    return;
                }
                if (earlier != null)
                    earlier[Content] = this;
                Opaque = qorImageUtility.IsOpaqueImage(bytes);
                Pixels = DecodePixels(bytes);
                if (Pixels == null)
                    Missing = Undecoded = true;
            }
            catch (Exception e)
            {
                Failure = e;
            }
        }

        // A picture the reducing decoder does not take (damaged past its header) gives none:
        // decoded as it stands it would take what the check weighed it not to.
        byte[] DecodePixels(byte[] bytes)
        {
            if (PartWidth > 0 && PartHeight > 0)
            {
                PixelsWidth = KeptWidth;
                PixelsHeight = KeptHeight;
                return qorImageUtility.PixelsOfRegion(bytes, PartX, PartY, PartWidth, PartHeight, KeptWidth, KeptHeight, out PixelBytes);
            }
            return qorImageUtility.PixelsOfPicture(bytes, AsShown ? KeptWidth : 0, AsShown ? KeptHeight : 0, out PixelsWidth,
                                                   out PixelsHeight, out PixelBytes);
        }
    }

    /// <summary>
    /// Pictures decoded in order on a thread of their own, one after another; the frame waits for
    /// one as long as its budget allows and makes its texture (<see cref="Uploaded"/>).
    /// </summary>
    public sealed class PictureDecoding
    {
        readonly List<PictureWork> works;
        readonly object gate = new object();
        int decoded;
        volatile bool stopped;

        public PictureDecoding(List<PictureWork> works)
        {
            this.works = works;
            var thread = new Thread(Run);
            thread.IsBackground = true;
            thread.Name = PictureThreadName;
            thread.Start();
        }

        /// <summary>The pictures in the order they are decoded; null where no decoding is wanted.</summary>
        public List<PictureWork> Works { get { return works; } }

        void Run()
        {
            var byContent = new Dictionary<string, PictureWork>();
            for (int i = 0; i < works.Count && !stopped; i++)
            {
                if (works[i] != null)
                    works[i].Decode(byContent);
                lock (gate)
                {
                    decoded = i + 1;
                    Monitor.PulseAll(gate);
                }
            }
        }

        /// <summary>
        /// Waits at most the time given for the picture at the index to be decoded: true once it is.
        /// </summary>
        public bool WaitFor(int index, int milliseconds)
        {
            System.Diagnostics.Stopwatch watch = System.Diagnostics.Stopwatch.StartNew();
            lock (gate)
            {
                while (decoded <= index)
                {
                    long left = milliseconds - watch.ElapsedMilliseconds;
                    if (left <= 0)
                        return false;
                    Monitor.Wait(gate, (int)Math.Min(int.MaxValue, left));
                }
            }
            return true;
        }

        /// <summary>No more pictures are decoded: the one being decoded is the last.</summary>
        public void Stop()
        {
            stopped = true;
        }
    }
    /// <summary>The picture stored under the name, to be decoded beside the frames; an empty name is a failure.</summary>
    public PictureWork PictureToDecode(string storedName, bool asShown)
    {
        if (string.IsNullOrEmpty(storedName))
            throw new qorZorvaException(CodeLoading, MissingImageStart + MissingImageEnd);
        var work = new PictureWork();
        work.StoredName = storedName;
        work.AsShown = asShown;
        work.DatabasePath = databasePath;
        work.Shares = styleShares;
        if (asShown)
        {
            float pixelsPerUnit = Mathf.Max(Screen.width, Screen.height) / 2f;
            work.ShownWidth = Mathf.CeilToInt(contentSize.x * pixelsPerUnit);
            work.ShownHeight = Mathf.CeilToInt(contentSize.y * pixelsPerUnit);
        }
        return work;
    }

    /// <summary>Starts decoding the pictures, in order, beside the frames; stopped when the plan closes.</summary>
    public PictureDecoding DecodeBeside(List<PictureWork> works)
    {
        var decoding = new PictureDecoding(works);
        pictureDecodings.Add(decoding);
        return decoding;
    }

    /// <summary>Whether the texture of the name is made, or its making failed.</summary>
    public bool HasTexture(string storedName)
    {
        return storedName != null && (textureCache.ContainsKey(storedName) || failedPictures.ContainsKey(storedName));
    }

    /// <summary>Every picture the plan's styles show, in the order the build shows them (<see cref="KeepStylePicturesAt"/>).</summary>
    public IEnumerable<string> StylePictureNames
    {
        get { return styleShares.Keys; }
    }

    /// <summary>
    /// The texture of a decoded picture, made on the frame of its pixels and kept in the cache; a
    /// picture that did not decode is a failure, thrown again each time its name is asked for.
    /// </summary>
    public Texture2D Uploaded(PictureWork work)
    {
        Texture2D texture;
        if (textureCache.TryGetValue(work.StoredName, out texture))
            return texture;
        Exception failed;
        if (failedPictures.TryGetValue(work.StoredName, out failed))
            throw failed;
        try
        {
            return MakeTexture(work);
        }
        catch (Exception e)
        {
            failedPictures[work.StoredName] = e;
            throw;
        }
        finally
        {
            work.Pixels = null;
        }
    }

    Texture2D MakeTexture(PictureWork work)
    {
        if (work.ReadFailure != null)
            qorUtility.LogError(qorUtility.Describe(work.ReadFailure));
        if (work.Failure != null)
            throw work.Failure;
        Texture2D texture;
        if (work.Content != null && textureOfContent.TryGetValue(work.Content, out texture) && texture != null)
        {
            textureCache[work.StoredName] = texture;
            return texture;
        }
        // The same picture as an earlier one whose texture was not made: no texture either.
        if (work.Undecoded || (work.SameAs != null && work.SameAs.Undecoded))
            throw new qorZorvaException(CodeLoading, UndecodedImageStart + work.StoredName + UndecodedImageEnd);
        if (work.Missing || work.SameAs != null)
            throw new qorZorvaException(CodeLoading, MissingImageStart + work.StoredName + MissingImageEnd);
        texture = qorImageUtility.TextureOfPixels(work.Pixels, work.PixelsWidth, work.PixelsHeight, work.PixelBytes);
        if (texture == null || texture.width <= 0 || texture.height <= 0)
            throw new qorZorvaException(CodeLoading, MissingImageStart + work.StoredName + MissingImageEnd);
        if (work.PartWidth > 0 && work.PartHeight > 0)
            partOfTexture[texture] = new[] { work.PartX, work.PartY, work.PartWidth, work.PartHeight };
        textureCache[work.StoredName] = texture;
        textureOfContent[work.Content] = texture;
        if ((work.AsShown || work.PartWidth > 0) && (work.Width != texture.width || work.Height != texture.height))
            decodedSizes[texture] = new Vector2(work.Width, work.Height);
        if (work.Opaque)
            opaqueTextures.Add(texture);
        return texture;
    }

    // The plan closes: its decodings stop after the picture each is on, and what failed is forgotten.
    void StopDecoding()
    {
        foreach (PictureDecoding decoding in pictureDecodings)
            decoding.Stop();
        pictureDecodings.Clear();
        failedPictures.Clear();
    }
}
