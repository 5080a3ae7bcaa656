using System;
using System.Collections.Generic;
using System.Globalization;
using System.Runtime.InteropServices;

namespace qor.Zorva
{
    /// <summary>
    /// The size at which the client keeps each picture of a plan, worked out from the description
    /// and the pictures' stored headers alone, so that the plan's check can weigh the pictures
    /// before anything is installed and the build keeps them at that same size. An area's picture
    /// is kept no larger than the screen shows it; a picture that styles show parts of (levels,
    /// tabs, elements and their panels) no larger than its parts are shown, at most a quarter of
    /// the screen's longer side unless an element is drawn larger; the plan's picture as stored.
    /// </summary>
    public static class qorPlanPictures
    {
        /// <summary>The screen's longer side the sizes are worked out for when no screen says otherwise.</summary>
        public const int DefaultScreenSide = 1024;
        static int screenSide = DefaultScreenSide;

        /// <summary>
        /// The longer side of the screen, in pixels; the client sets it from its screen before it
        /// checks or builds a plan, so that both weigh the pictures as they will be kept.
        /// </summary>
        public static int ScreenSide
        {
            get { return screenSide; }
            set { screenSide = value > 0 ? value : DefaultScreenSide; }
        }

        // No button or panel control is shown larger than this share of the screen's longer side.
        const int ControlShare = 4;
        // As the pictures' decoders: no side past this is decoded.
        public const int LargestSide = 10000;

        /// <summary>
        /// The size a width x height picture is reduced to so as to cover shown width x shown height
        /// once fitted into it keeping its aspect; false when it keeps its own size (it is no larger,
        /// or would lose less than a quarter of its pixels).
        /// </summary>
        public static bool ReducedSize(int width, int height, int shownWidth, int shownHeight, out int w, out int h)
        {
            w = width;
            h = height;
            if (width <= 0 || height <= 0 || shownWidth <= 0 || shownHeight <= 0)
                return false;
            double scale = Math.Min((double)shownWidth / width, (double)shownHeight / height);
            if (scale >= 1.0)
                return false;
            int rw = Math.Max(1, Math.Min(width, (int)Math.Ceiling(width * scale - 1e-9)));
            int rh = Math.Max(1, Math.Min(height, (int)Math.Ceiling(height * scale - 1e-9)));
            if ((long)rw * rh * 4 > (long)width * height * 3)
                return false;
            w = rw;
            h = rh;
            return true;
        }

        /// <summary>
        /// The stored size of a PNG or JPEG picture as the decoders that will decode it read its
        /// header, and the bytes a pixel of it takes decoded (4 for a PNG, 3 for a JPEG); false when
        /// they would not decode it: neither header reads, a side is past <see cref="LargestSide"/>,
        /// or a JPEG is of a kind or holds more than the JPEG library takes (a progressive picture
        /// keeps every coefficient of it until its last scan). In the player the libraries
        /// themselves weigh it; a host without them (the console client) reads the headers as they do.
        /// </summary>
        public static bool StoredSize(byte[] bytes, out int width, out int height, out int pixelBytes)
        {
            width = height = pixelBytes = 0;
            if (bytes == null || bytes.Length == 0)
                return false;
            if (decodersHere)
            {
                try
                {
                    // The header readers of the console client must take it too: both clients
                    // give a file the same verdict.
                    int w, h, p;
                    if (!qorPictureInfo(bytes, bytes.Length, out width, out height, out pixelBytes) || !HeaderSize(bytes, out w, out h, out p))
                    {
                        width = height = pixelBytes = 0;
                        return false;
                    }
                    return true;
                }
                catch (EntryPointNotFoundException)
                {
                    decodersHere = false;
                }
                catch (DllNotFoundException)
                {
                    decodersHere = false;
                }
            }
            return HeaderSize(bytes, out width, out height, out pixelBytes);
        }

        // Until a call finds the decoders missing.
        static bool decodersHere = true;

        [DllImport("__Internal")]
        [return: MarshalAs(UnmanagedType.I1)]
        static extern bool qorPictureInfo(byte[] bytes, int length, out int width, out int height, out int pixelBytes);

        // The JPEG library's limit on what one picture holds, and the frame kinds it decodes
        // (baseline, extended, progressive, and the two of arithmetic coding).
        const long JPEGDecoderBytes = 128L * 1024 * 1024;
        static readonly int[] DecodedFrames = { 0xC0, 0xC1, 0xC2, 0xC9, 0xCA };

        /// <summary>As <see cref="StoredSize"/>, from the headers alone, read as the two libraries read them.</summary>
        public static bool HeaderSize(byte[] bytes, out int width, out int height, out int pixelBytes)
        {
            width = height = pixelBytes = 0;
            if (bytes == null)
                return false;
            if (bytes.Length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
                return JPEGHeaderSize(bytes, out width, out height, out pixelBytes);
            return PNGHeaderSize(bytes, out width, out height, out pixelBytes);
        }

        static readonly byte[] PNGSignature = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A };
        const int PNGHeaderLength = 13;

        // As the PNG library reads the header before the first row: all eight bytes of the
        // signature, a header chunk of its length whose checksum holds, and a bit depth, colour
        // type, compression, filter and interlace it takes.
        static bool PNGHeaderSize(byte[] bytes, out int width, out int height, out int pixelBytes)
        {
            width = height = pixelBytes = 0;
            if (bytes.Length < PNGSignature.Length + 12 + PNGHeaderLength)
                return false;
            for (int i = 0; i < PNGSignature.Length; i++)
                if (bytes[i] != PNGSignature[i])
                    return false;
            if (Big32(bytes, 8) != PNGHeaderLength || bytes[12] != (byte)'I' || bytes[13] != (byte)'H' || bytes[14] != (byte)'D' ||
                bytes[15] != (byte)'R')
                return false;
            if (Crc32(bytes, 12, 4 + PNGHeaderLength) != (uint)Big32(bytes, 16 + PNGHeaderLength))
                return false;
            long w = Big32(bytes, 16), h = Big32(bytes, 20);
            if (w <= 0 || h <= 0 || w > LargestSide || h > LargestSide)
                return false;
            int depth = bytes[24], colour = bytes[25];
            bool depthFits;
            switch (colour)
            {
                case 0: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
                case 3: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
                case 2:
                case 4:
                case 6: depthFits = depth == 8 || depth == 16; break;
                default: depthFits = false; break;
            }
            if (!depthFits || bytes[26] != 0 || bytes[27] != 0 || bytes[28] > 1)
                return false;
            width = (int)w;
            height = (int)h;
            pixelBytes = 4;
            return true;
        }

        /// <summary>
        /// Whether every critical chunk of a PNG (its header, palette, rows and end) is whole by its
        /// checksum and none is cut short, as the PNG library reads them while it decodes: a damaged
        /// one fails the picture, where a damaged ancillary chunk is passed over. A JPEG, which
        /// carries no checksum, is taken as its header reads.
        /// </summary>
        public static bool ChunksWhole(byte[] bytes)
        {
            if (bytes == null || bytes.Length < PNGSignature.Length || bytes[0] != PNGSignature[0])
                return true;
            int at = PNGSignature.Length;
            while (at + 12 <= bytes.Length)
            {
                long length = Big32(bytes, at);
                if (length < 0 || at + 12 + length > bytes.Length)
                    return false;
                bool critical = (bytes[at + 4] & 0x20) == 0;
                if (critical && Crc32(bytes, at + 4, 4 + (int)length) != (uint)Big32(bytes, at + 8 + (int)length))
                    return false;
                bool end = bytes[at + 4] == (byte)'I' && bytes[at + 5] == (byte)'E' && bytes[at + 6] == (byte)'N' && bytes[at + 7] == (byte)'D';
                at += 12 + (int)length;
                if (end)
                    return true;
            }
            return at == bytes.Length;
        }

        static uint[] crcTable;

        static uint Crc32(byte[] bytes, int start, int count)
        {
            uint[] table = crcTable;
            if (table == null)
            {
                table = new uint[256];
                for (uint n = 0; n < 256; n++)
                {
                    uint c = n;
                    for (int k = 0; k < 8; k++)
                        c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                    table[n] = c;
                }
                crcTable = table;
            }
            uint crc = 0xFFFFFFFFu;
            for (int i = start; i < start + count; i++)
                crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
            return crc ^ 0xFFFFFFFFu;
        }

        /// <summary>
        /// Whether the decoders go through the whole of the picture to give any part of it: the
        /// seven passes of an interlaced PNG and the scans of a progressive JPEG each cover all
        /// of it, where a picture stored row after row is read down to its part's last row only.
        /// </summary>
        public static bool DecodedWhole(byte[] bytes)
        {
            int w, h, p, frame;
            if (bytes == null)
                return false;
            if (bytes.Length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
                return JPEGHeaderSize(bytes, out w, out h, out p, out frame) && (frame == 0xC2 || frame == 0xCA);
            return PNGHeaderSize(bytes, out w, out h, out p) && bytes[28] == 1;
        }

        static bool JPEGHeaderSize(byte[] bytes, out int width, out int height, out int pixelBytes)
        {
            int frame;
            return JPEGHeaderSize(bytes, out width, out height, out pixelBytes, out frame);
        }

        static bool JPEGHeaderSize(byte[] bytes, out int width, out int height, out int pixelBytes, out int frame)
        {
            width = height = pixelBytes = 0;
            frame = 0;
            if (bytes.Length < 4)
                return false;
            int at = 2;
            while (true)
            {
                // As the library: bytes up to the next 0xFF belong to no segment and are passed
                // over, and any number of 0xFF fill the gap before a marker.
                while (at < bytes.Length && bytes[at] != 0xFF)
                    at++;
                while (at < bytes.Length && bytes[at] == 0xFF)
                    at++;
                if (at >= bytes.Length)
                    return false;
                int marker = bytes[at++];
                // Markers without a length: a restart, the temporary marker, another start of image.
                if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01 || marker == 0xD8)
                    continue;
                if (marker == 0xD9 || marker == 0xDA || at + 2 > bytes.Length)
                    return false;
                int length = (bytes[at] << 8) | bytes[at + 1];
                if (length < 2)
                    return false;
                if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC && (frame = marker) != 0)
                    return Array.IndexOf(DecodedFrames, marker) >= 0 && FrameSize(bytes, at, marker == 0xC2 || marker == 0xCA,
                                                                               out width, out height, out pixelBytes);
                at += length;
            }
        }

        // The frame header after its marker: its sides, and for a progressive picture what its
        // coefficients take, each colour's 8 x 8 blocks of two bytes in whole units of the largest sampling.
        static bool FrameSize(byte[] bytes, int at, bool progressive, out int width, out int height, out int pixelBytes)
        {
            width = height = pixelBytes = 0;
            if (at + 8 > bytes.Length)
                return false;
            int h = (bytes[at + 3] << 8) | bytes[at + 4];
            int w = (bytes[at + 5] << 8) | bytes[at + 6];
            int colours = bytes[at + 7];
            if (w <= 0 || h <= 0 || w > LargestSide || h > LargestSide || (colours != 1 && colours != 3) || at + 8 + 3 * colours > bytes.Length)
                return false;
            int mostAcross = 1, mostDown = 1;
            for (int c = 0; c < colours; c++)
            {
                int sampling = bytes[at + 9 + 3 * c];
                if ((sampling >> 4) < 1 || (sampling >> 4) > 4 || (sampling & 15) < 1 || (sampling & 15) > 4)
                    return false;
                mostAcross = Math.Max(mostAcross, sampling >> 4);
                mostDown = Math.Max(mostDown, sampling & 15);
            }
            if (progressive)
            {
                long unitsAcross = (w + mostAcross * 8L - 1) / (mostAcross * 8L), unitsDown = (h + mostDown * 8L - 1) / (mostDown * 8L);
                long coefficients = 0;
                for (int c = 0; c < colours; c++)
                {
                    int sampling = bytes[at + 9 + 3 * c];
                    coefficients += unitsAcross * (sampling >> 4) * unitsDown * (sampling & 15) * 128;
                }
                if (coefficients > JPEGDecoderBytes)
                    return false;
            }
            width = w;
            height = h;
            pixelBytes = 3;
            return true;
        }

        static long Big32(byte[] b, int at)
        {
            return ((long)b[at] << 24) | ((long)b[at + 1] << 16) | ((long)b[at + 2] << 8) | b[at + 3];
        }

        /// <summary>The size an area's picture of the stored size is kept at on a plan of the aspect.</summary>
        public static void AreaPictureKept(int width, int height, double aspect, out int w, out int h)
        {
            // The area's frame is never wider than the plan's aspect times the screen's side, nor
            // higher than the side: the build keeps the picture at most at that.
            double a = aspect > 0 && aspect < 1e6 ? aspect : 1.0;
            int boxWidth = (int)Math.Min(LargestSide, Math.Ceiling(screenSide * Math.Max(1.0, a)));
            int boxHeight = (int)Math.Min(LargestSide, Math.Ceiling(screenSide / Math.Min(1.0, a)));
            ReducedSize(width, height, boxWidth, boxHeight, out w, out h);
        }

        /// <summary>
        /// Where and at what size a picture the styles show parts of is kept: the part of it that
        /// holds every part they show (with a pixel around it, for the filtering at its edges; the
        /// whole width or height where a part wraps past an edge), reduced by the share the use
        /// allows. A picture no larger than the screen's longer side is kept as stored: no part of
        /// it can be shown larger than the screen, and a plan of such pictures shows as it always did.
        /// </summary>
        public static void StyleImageKept(int width, int height, StyleUse use, out int x, out int y, out int partWidth, out int partHeight,
                                          out int w, out int h)
        {
            x = y = 0;
            partWidth = w = width;
            partHeight = h = height;
            if (use == null || width <= 0 || height <= 0 || (width <= screenSide && height <= screenSide))
                return;
            int left = width, top = height, right = 0, bottom = 0;
            foreach (int[] part in use.Parts)
            {
                // As the texture coordinates are placed: the part starts at minus its position,
                // wrapped into the picture keeping its sign.
                int startX = -(part[0] % width), startY = -(part[1] % height);
                int sizeX = part[2], sizeY = part[3];
                if (sizeX <= 0 || sizeY <= 0 || startX < 0 || startX + (long)sizeX > width)
                {
                    startX = 0;
                    sizeX = width;
                }
                if (sizeX <= 0 || sizeY <= 0 || startY < 0 || startY + (long)sizeY > height)
                {
                    startY = 0;
                    sizeY = height;
                }
                left = Math.Min(left, startX);
                top = Math.Min(top, startY);
                right = Math.Max(right, startX + sizeX);
                bottom = Math.Max(bottom, startY + sizeY);
            }
            if (right <= left || bottom <= top)
                return;
            x = Math.Max(0, left - 1);
            y = Math.Max(0, top - 1);
            partWidth = Math.Min(width, right + 1) - x;
            partHeight = Math.Min(height, bottom + 1) - y;
            w = partWidth;
            h = partHeight;
            if (use.Share < 1.0 && use.Share > 0.0)
                ReducedSize(partWidth, partHeight, (int)Math.Ceiling(partWidth * use.Share), (int)Math.Ceiling(partHeight * use.Share), out w, out h);
        }

        /// <summary>How the styles use one picture: the parts they show of it, and the share of its size that shows each well.</summary>
        public sealed class StyleUse
        {
            public double Share;
            public readonly List<int[]> Parts = new List<int[]>();
            readonly HashSet<string> seen = new HashSet<string>();

            internal void Add(int x, int y, int width, int height)
            {
                string key = x.ToString(CultureInfo.InvariantCulture) + "," + y.ToString(CultureInfo.InvariantCulture) + "," +
                             width.ToString(CultureInfo.InvariantCulture) + "," + height.ToString(CultureInfo.InvariantCulture);
                if (seen.Add(key))
                    Parts.Add(new[] { x, y, width, height });
            }
        }

        /// <summary>
        /// For each image the plan's styles name (by the name the resource table gives it), the
        /// share of its stored size that shows every part of it at the largest size it is shown:
        /// a part shown on an element at the element's size on the screen, and any part at least
        /// at the largest size of a control, so that the panels a state's look also styles stay
        /// sharp. A style without a part size keeps its image whole. Every style of the plan's
        /// levels, areas, plan button, elements and of every definition is counted.
        /// </summary>
        public static Dictionary<string, StyleUse> StyleShares(JSONNode root, JSONNode plan, IDictionary<string, string> resources)
        {
            var shares = new Dictionary<string, StyleUse>();
            JSONNode size = Member(plan, ServerLinkConstants.PlanKeyPlanSize);
            double planHeight = Integer(size, ServerLinkConstants.PlanKeyHeight);
            double control = screenSide / (double)ControlShare;
            foreach (JSONNode level in List(plan, ServerLinkConstants.PlanKeyLevels))
            {
                Want(shares, resources, Member(level, ServerLinkConstants.PlanKeyStyle), control, 0, 0);
                foreach (JSONNode area in List(level, ServerLinkConstants.PlanKeyAreas))
                {
                    Want(shares, resources, Member(area, ServerLinkConstants.PlanKeyStyle), control, 0, 0);
                    foreach (JSONNode element in List(area, ServerLinkConstants.PlanKeyElements))
                    {
                        double scale = Math.Abs(Number(element, ServerLinkConstants.PlanKeyScale));
                        double fx = Math.Abs(Number(element, ServerLinkConstants.PlanKeyFactorX));
                        double fy = Math.Abs(Number(element, ServerLinkConstants.PlanKeyFactorY));
                        List<JSONNode> states = List(element, ServerLinkConstants.PlanKeyStates);
                        // The element takes the first state's size; every state's look is drawn on it.
                        JSONNode first = states.Count > 0 ? Member(states[0], ServerLinkConstants.PlanKeySize) : null;
                        double perUnit = planHeight > 0 ? screenSide / planHeight : 0;
                        double shownWidth = Math.Min(LargestSide, Integer(first, ServerLinkConstants.PlanKeyWidth) * perUnit * scale * fx);
                        double shownHeight = Math.Min(LargestSide, Integer(first, ServerLinkConstants.PlanKeyHeight) * perUnit * scale * fy);
                        foreach (JSONNode state in states)
                            Want(shares, resources, state, control, shownWidth, shownHeight);
                    }
                }
            }
            Want(shares, resources, Member(plan, ServerLinkConstants.PlanKeyPlanButton), control, 0, 0);
            foreach (JSONNode definition in List(root, ServerLinkConstants.PlanKeyDefinitions))
                foreach (JSONNode state in List(definition, ServerLinkConstants.PlanKeyStates))
                    Want(shares, resources, state, control, 0, 0);
            return shares;
        }

        static void Want(Dictionary<string, StyleUse> shares, IDictionary<string, string> resources, JSONNode style, double control,
                         double shownWidth, double shownHeight)
        {
            string image = Text(style, ServerLinkConstants.PlanKeyImage);
            string stored;
            if (style == null || !resources.TryGetValue(image, out stored))
                return;
            JSONNode position = Member(style, ServerLinkConstants.PlanKeyPosition);
            JSONNode part = Member(style, ServerLinkConstants.PlanKeySize);
            int partWidth = Integer(part, ServerLinkConstants.PlanKeyWidth), partHeight = Integer(part, ServerLinkConstants.PlanKeyHeight);
            double share = 1.0;
            if (partWidth > 0 && partHeight > 0)
                share = Math.Min(1.0, Math.Max(Math.Max(shownWidth / partWidth, shownHeight / partHeight),
                                               control / Math.Max(partWidth, partHeight)));
            StyleUse use;
            if (!shares.TryGetValue(stored, out use))
            {
                use = new StyleUse();
                shares[stored] = use;
            }
            use.Share = Math.Max(use.Share, share);
            use.Add(Integer(position, ServerLinkConstants.PlanKeyX), Integer(position, ServerLinkConstants.PlanKeyY), partWidth, partHeight);
        }

        /// <summary>The resource table as the build reads it: each key's first value.</summary>
        public static Dictionary<string, string> Resources(JSONNode root)
        {
            var table = new Dictionary<string, string>();
            foreach (JSONNode entry in List(Member(root, ServerLinkConstants.PlanKeyResources), ServerLinkConstants.PlanKeyResourceList))
            {
                string key = Text(entry, ServerLinkConstants.PlanKeyEntryKey);
                if (key.Length > 0 && !table.ContainsKey(key))
                    table[key] = Text(entry, ServerLinkConstants.PlanKeyEntryValue);
            }
            return table;
        }

        /// <summary>
        /// The bytes the plan's pictures take decoded at the sizes the client keeps them, each
        /// picture counted once however many names store it: pictures gives each stored name the
        /// picture's content (any key equal pictures share) and its stored size.
        /// </summary>
        public static long PlanPictureBytes(JSONNode root, JSONNode plan, IDictionary<string, StoredPicture> pictures)
        {
            string unreadable;
            return PlanPictureBytes(root, plan, pictures, out unreadable);
        }

        /// <summary>
        /// As <see cref="PlanPictureBytes(JSONNode, JSONNode, IDictionary{string, StoredPicture})"/>;
        /// unreadable names the first picture the plan shows that the decoders would not decode (a
        /// stored picture of no size), else it is null.
        /// </summary>
        public static long PlanPictureBytes(JSONNode root, JSONNode plan, IDictionary<string, StoredPicture> pictures, out string unreadable)
        {
            long through;
            return PlanPictureBytes(root, plan, pictures, out unreadable, out through);
        }

        /// <summary>
        /// As <see cref="PlanPictureBytes(JSONNode, JSONNode, IDictionary{string, StoredPicture}, out string)"/>;
        /// through is the pixels the decoders go through to give what is kept, each picture and part
        /// once: every row of a picture decoded whole or of one decoded whole to give any part
        /// (<see cref="StoredPicture.Whole"/>), the rows down to a part's last of one stored row
        /// after row. A picture's work is what it costs to decode, not only what it keeps.
        /// </summary>
        public static long PlanPictureBytes(JSONNode root, JSONNode plan, IDictionary<string, StoredPicture> pictures, out string unreadable,
                                            out long through)
        {
            unreadable = null;
            var gone = new Dictionary<string, long>();
            Dictionary<string, string> resources = Resources(root);
            // As the build: an area's picture is stored under its name without the two-character prefix.
            foreach (JSONNode level in List(plan, ServerLinkConstants.PlanKeyLevels))
                foreach (JSONNode area in List(level, ServerLinkConstants.PlanKeyAreas))
                {
                    string image = Text(area, ServerLinkConstants.PlanKeyAreaImage);
                    if (image.Length > 0 && !resources.ContainsKey(image))
                        resources[image] = image.Length > 2 ? image.Substring(2) : "";
                }
            var kept = new Dictionary<string, long>();
            JSONNode size = Member(plan, ServerLinkConstants.PlanKeyPlanSize);
            int planWidth = Integer(size, ServerLinkConstants.PlanKeyWidth), planHeight = Integer(size, ServerLinkConstants.PlanKeyHeight);
            double aspect = planWidth > 0 && planHeight > 0 ? (double)planWidth / planHeight : 1.0;
            StoredPicture p;
            string planImage = Text(plan, ServerLinkConstants.PlanKeyPlanImage).Replace("\\", "/");
            if (planImage.Length > 0 && pictures.TryGetValue(planImage, out p) && Readable(p, planImage, ref unreadable))
            {
                Keep(kept, p, p.Width, p.Height, "");
                gone[p.Content + "|"] = (long)p.Width * p.Height;
            }
            foreach (KeyValuePair<string, StyleUse> use in StyleShares(root, plan, resources))
            {
                if (!pictures.TryGetValue(use.Key, out p) || !Readable(p, use.Key, ref unreadable))
                    continue;
                int x, y, partWidth, partHeight, w, h;
                StyleImageKept(p.Width, p.Height, use.Value, out x, out y, out partWidth, out partHeight, out w, out h);
                Keep(kept, p, w, h, x + "," + y + "," + partWidth + "," + partHeight);
                gone[p.Content + "|" + x + "," + y + "," + partWidth + "," + partHeight] =
                    (long)p.Width * (p.Whole || partWidth >= p.Width && partHeight >= p.Height ? p.Height : Math.Min(p.Height, (long)y + partHeight));
            }
            foreach (JSONNode level in List(plan, ServerLinkConstants.PlanKeyLevels))
                foreach (JSONNode area in List(level, ServerLinkConstants.PlanKeyAreas))
                {
                    string image = Text(area, ServerLinkConstants.PlanKeyAreaImage);
                    string stored;
                    if (image.Length == 0 || !resources.TryGetValue(image, out stored) || stored.Length == 0 ||
                        !pictures.TryGetValue(stored, out p) || !Readable(p, stored, ref unreadable))
                        continue;
                    int w, h;
                    AreaPictureKept(p.Width, p.Height, aspect, out w, out h);
                    Keep(kept, p, w, h, "");
                    gone[p.Content + "|"] = (long)p.Width * p.Height;
                }
            long total = 0;
            foreach (long bytes in kept.Values)
                total += bytes;
            through = 0;
            foreach (long pixels in gone.Values)
                through += pixels;
            return total;
        }

        /// <summary>
        /// The least a picture kept is weighed at, however few its pixels: a texture of its own
        /// also takes the driver's object and its upload, and a material and a draw of its own
        /// (2,000 pictures of 65 x 65 took 23 KB each above their pixels, and 26 ms each to build).
        /// </summary>
        public const long LeastPictureBytes = 32 * 1024;

        static bool Readable(StoredPicture p, string name, ref string unreadable)
        {
            if (p.Width > 0 && p.Height > 0)
                return true;
            if (unreadable == null)
                unreadable = name;
            return false;
        }

        static void Keep(Dictionary<string, long> kept, StoredPicture p, int w, int h, string part)
        {
            string key = p.Content + "|" + part + "|" + w.ToString(CultureInfo.InvariantCulture) + "x" + h.ToString(CultureInfo.InvariantCulture);
            kept[key] = Math.Max(LeastPictureBytes, (long)w * h * p.PixelBytes);
        }

        /// <summary>
        /// A stored picture as the check sees it: what it holds (equal for equal pictures) and its
        /// size, none when the decoders would not decode it.
        /// </summary>
        public struct StoredPicture
        {
            public string Content;
            public int Width, Height, PixelBytes;
            /// <summary>
            /// Whether its decoder goes through every pixel of it to give any part: an interlaced
            /// PNG, a progressive JPEG (<see cref="DecodedWhole"/>).
            /// </summary>
            public bool Whole;
        }

        // The description read as the build reads it: what is missing or of another form is nothing.
        static JSONNode Member(JSONNode node, string key)
        {
            if (JSONNode.Equal(node, null) || !(node is JSONObjectNode))
                return null;
            JSONNode member = node.GetByKey(key);
            return JSONNode.Equal(member, null) ? null : member;
        }

        static readonly List<JSONNode> NoNodes = new List<JSONNode>();

        static List<JSONNode> List(JSONNode node, string key)
        {
            JSONNode list = Member(node, key);
            if (!(list is JSONListNode))
                return NoNodes;
            var entries = new List<JSONNode>();
            foreach (JSONNode entry in list.Children)
                entries.Add(entry);
            return entries;
        }

        static string Text(JSONNode node, string key)
        {
            JSONNode member = Member(node, key);
            if (member == null || member is JSONObjectNode || member is JSONListNode)
                return "";
            return member.Text ?? "";
        }

        static int Integer(JSONNode node, string key)
        {
            JSONNode member = Member(node, key);
            return member == null || member is JSONObjectNode || member is JSONListNode ? 0 : member.IntegerValue;
        }

        static double Number(JSONNode node, string key)
        {
            JSONNode member = Member(node, key);
            double v = member == null || member is JSONObjectNode || member is JSONListNode ? 0.0 : member.FloatValue;
            return double.IsNaN(v) || double.IsInfinity(v) ? 0.0 : v;
        }
    }
}
