using System.Collections.Generic;
using NUnit.Framework;
using qor;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>
    /// The bounds on what the client will show, counted on the plan description before anything is
    /// installed or built: elements in one area and areas in one plan over all its levels, each
    /// refused with its count; at the bounds, or where a member is no list, the plan is taken.
    /// </summary>
    [TestFixture]
    public class PlanBoundsTest
    {
        int elementsBefore, areasBefore, weightBefore, picturesBefore, sideBefore;

        [SetUp]
        public void SmallBounds()
        {
            elementsBefore = qorConfigurationCheck.MaxAreaElements;
            areasBefore = qorConfigurationCheck.MaxPlanAreas;
            weightBefore = qorConfigurationCheck.MaxAreaWeight;
            picturesBefore = qorConfigurationCheck.MaxPictureMegabytes;
            sideBefore = qorPlanPictures.ScreenSide;
            qorConfigurationCheck.MaxAreaElements = 3;
            qorConfigurationCheck.MaxPlanAreas = 4;
        }

        [TearDown]
        public void DefaultBounds()
        {
            qorConfigurationCheck.MaxAreaElements = elementsBefore;
            qorConfigurationCheck.MaxPlanAreas = areasBefore;
            qorConfigurationCheck.MaxAreaWeight = weightBefore;
            qorConfigurationCheck.MaxPictureMegabytes = picturesBefore;
            qorPlanPictures.ScreenSide = sideBefore;
        }

        // A level of areas, each with the given number of elements.
        static string Level(params int[] elements)
        {
            var areas = new List<string>();
            foreach (int count in elements)
            {
                var list = new List<string>();
                for (int i = 0; i < count; i++)
                    list.Add("{\"name\":\"e" + i + "\"}");
                areas.Add("{\"name\":\"a\",\"elements\":[" + string.Join(",", list.ToArray()) + "]}");
            }
            return "{\"name\":\"l\",\"areas\":[" + string.Join(",", areas.ToArray()) + "]}";
        }

        static string Plan(params string[] levels)
        {
            return "{\"name\":\"p\",\"levels\":[" + string.Join(",", levels) + "]}";
        }

        static string Description(params string[] plans)
        {
            return "{\"plans\":[" + string.Join(",", plans) + "]}";
        }

        [Test]
        public void EachBoundIsCountedWhereTheBuildCountsIt()
        {
            var cases = new[]
            {
                new { Text = Description(Plan(Level(3, 3), Level(0, 1))), Reason = (string)null },
                new { Text = Description(Plan(Level(1, 4))), Reason = "an area holds 4 elements, more than 3" },
                // Areas add up over the plan's levels, not per level.
                new { Text = Description(Plan(Level(1, 1, 1), Level(1, 1))), Reason = "a plan holds 5 areas, more than 4" },
                // Every plan is held to the bounds, not only the first.
                new { Text = Description(Plan(Level(1)), Plan(Level(1, 1, 1, 1, 1))), Reason = "a plan holds 5 areas, more than 4" },
                // Two plans of four areas each keep to the bound of one plan.
                new { Text = Description(Plan(Level(1, 1, 1, 1)), Plan(Level(2, 2), Level(3, 3))), Reason = (string)null },
                // What the build does not read as a list builds nothing and counts nothing.
                new { Text = "{\"plans\":[{\"levels\":{\"areas\":[1,2,3,4,5]}},{\"levels\":[{\"areas\":[{\"elements\":{\"a\":1,\"b\":2,\"c\":3,\"d\":4}}]}]}]}",
                      Reason = (string)null },
                new { Text = "{\"plans\":7}", Reason = (string)null },
                new { Text = "[]", Reason = (string)null },
            };
            for (int i = 0; i < cases.Length; i++)
                Assert.AreEqual(cases[i].Reason, qorConfigurationCheck.PlanSize(JSONText.Parse(cases[i].Text)), "case " + i);
        }

        // An area of elements of the kinds given, each with its number of states, over definitions 1 to n.
        static string WeighedDescription(params object[] kindsAndStates)
        {
            var definitions = new List<string>();
            var elements = new List<string>();
            for (int i = 0; i < kindsAndStates.Length; i += 3)
            {
                string kind = (string)kindsAndStates[i];
                int count = (int)kindsAndStates[i + 1], states = (int)kindsAndStates[i + 2];
                string id = (definitions.Count + 1).ToString();
                definitions.Add("{\"id\":\"" + id + "\",\"kind\":\"" + kind + "\"}");
                var looks = new List<string>();
                for (int k = 0; k < states; k++)
                    looks.Add("{\"image\":\"s\"}");
                for (int e = 0; e < count; e++)
                    elements.Add("{\"name\":\"e\",\"definition\":\"" + id + "\",\"states\":[" + string.Join(",", looks.ToArray()) + "]}");
            }
            return "{\"definitions\":[" + string.Join(",", definitions.ToArray()) + "],\"plans\":[{\"name\":\"p\",\"levels\":[{\"areas\":[" +
                   "{\"elements\":[" + string.Join(",", elements.ToArray()) + "]}]}]}]}";
        }

        // The default bound on what an area builds admits as many one-state switches as the bound
        // on elements does, and refuses a heavy kind long before: a weekly program builds its
        // schedule panel. An element whose definition is missing builds nothing and weighs nothing.
        [Test]
        public void AnAreaIsWeighedByWhatItsElementsBuild()
        {
            qorConfigurationCheck.MaxAreaElements = qorConfigurationCheck.DefaultMaxAreaElements;
            qorConfigurationCheck.MaxAreaWeight = qorConfigurationCheck.DefaultMaxAreaWeight;
            var cases = new[]
            {
                new { Text = WeighedDescription("switch", 2000, 1), Reason = (string)null },
                new { Text = WeighedDescription("switch", 1999, 1, "push button", 1, 1), Reason = "an area's elements build as much as 2001 switches, more than 2000" },
                // A text display's text is a draw of its own every frame: two and a half switches.
                new { Text = WeighedDescription("text display", 800, 1), Reason = (string)null },
                new { Text = WeighedDescription("text display", 801, 1), Reason = "an area's elements build as much as 2003 switches, more than 2000" },
                new { Text = WeighedDescription("text display", 689, 5), Reason = (string)null },
                new { Text = WeighedDescription("text display", 690, 5), Reason = "an area's elements build as much as 2001 switches, more than 2000" },
                new { Text = WeighedDescription("text display", 2000, 5), Reason = "an area's elements build as much as 5800 switches, more than 2000" },
                new { Text = WeighedDescription("switch", 1000, 3), Reason = (string)null },
                new { Text = WeighedDescription("switch", 1001, 3), Reason = "an area's elements build as much as 2002 switches, more than 2000" },
                new { Text = WeighedDescription("weekly program", 85, 5), Reason = (string)null },
                new { Text = WeighedDescription("weekly program", 2000, 5), Reason = "an area's elements build as much as 45800 switches, more than 2000" },
                new { Text = WeighedDescription("a kind of a later server", 2000, 1), Reason = (string)null },
                new { Text = WeighedDescription("switch", 1900, 1, "weekly program", 100, 1).Replace("\"id\":\"2\"", "\"id\":\"9\""), Reason = (string)null },
            };
            for (int i = 0; i < cases.Length; i++)
                Assert.AreEqual(cases[i].Reason, qorConfigurationCheck.PlanSize(JSONText.Parse(cases[i].Text)), "case " + i);
        }

        static qorPlanPictures.StoredPicture Stored(string content, int width, int height, bool whole = false)
        {
            qorPlanPictures.StoredPicture p;
            p.Whole = whole;
            p.Content = content;
            p.Width = width;
            p.Height = height;
            p.PixelBytes = 4;
            return p;
        }

        // A plan of n elements, each of one state showing the 64 x 64 corner of a picture of its
        // own (or of one picture), and an area picture.
        static string PicturePlan(int elements, bool ownPictures)
        {
            var list = new List<string>();
            var resources = new List<string> { "{\"key\":\"s\",\"value\":\"s.png\"}" };
            for (int i = 0; i < elements; i++)
            {
                string key = ownPictures ? "p" + i : "s";
                if (ownPictures)
                    resources.Add("{\"key\":\"" + key + "\",\"value\":\"" + key + ".png\"}");
                list.Add("{\"definition\":\"1\",\"scale\":1,\"factor x\":1,\"factor y\":1,\"states\":[{\"image\":\"" + key +
                         "\",\"position\":{\"x\":0,\"y\":0},\"size\":{\"width\":64,\"height\":64}}]}");
            }
            return "{\"resources\":{\"resource list\":[" + string.Join(",", resources.ToArray()) + "]},\"definitions\":[{\"id\":\"1\",\"kind\":\"switch\"}]," +
                   "\"plans\":[{\"name\":\"home\",\"plan size\":{\"width\":1024,\"height\":768},\"levels\":[{\"areas\":[{\"area image\":\"a:room\"," +
                   "\"elements\":[" + string.Join(",", list.ToArray()) + "]}]}]}]}";
        }

        // Pictures are weighed at the size the client keeps them, each once: a picture larger than
        // the screen as the part of it shown, an area's picture no larger than the screen, one
        // stored under many names once. Both sides of the bound.
        [Test]
        public void APlansPicturesAreWeighedAsTheyAreKept()
        {
            qorPlanPictures.ScreenSide = 1024;
            qorConfigurationCheck.MaxPictureMegabytes = 64;
            // The bytes kept alone: what the decoders go through is the next test's.
            qorConfigurationCheck.MaxDecodedPixels = long.MaxValue;
            var pictures = new Dictionary<string, qorPlanPictures.StoredPicture>();
            pictures["room"] = Stored("room", 4096, 3072);
            pictures["s.png"] = Stored("s", 2048, 2048);
            for (int i = 0; i < 2000; i++)
                pictures["p" + i + ".png"] = Stored("p" + i, 2048, 2048);
            // The area's picture kept at 1366 x 1024 (5.3 MB) and a 65 x 65 part of each picture,
            // weighed at the least a texture of its own takes (32 KB).
            JSONNode one = JSONText.Parse(PicturePlan(1, false));
            JSONNode plan = null;
            foreach (JSONNode entry in one.GetByKey("plans").Children)
                plan = entry;
            Assert.AreEqual(1366L * 1024 * 4 + qorPlanPictures.LeastPictureBytes, qorPlanPictures.PlanPictureBytes(one, plan, pictures));
            Assert.IsNull(qorConfigurationCheck.PictureSize(JSONText.Parse(PicturePlan(2000, false)), pictures));
            // 2,000 parts of their own and the area's picture: 67.8 MB.
            qorConfigurationCheck.MaxPictureMegabytes = 68;
            Assert.IsNull(qorConfigurationCheck.PictureSize(JSONText.Parse(PicturePlan(2000, true)), pictures));
            qorConfigurationCheck.MaxPictureMegabytes = 67;
            Assert.AreEqual("the pictures of plan \"home\" take 68 MB decoded, more than 67 MB",
                            qorConfigurationCheck.PictureSize(JSONText.Parse(PicturePlan(2000, true)), pictures));
            // Pictures no larger than the screen are kept whole, as stored.
            qorConfigurationCheck.MaxPictureMegabytes = 64;
            for (int i = 0; i < 2000; i++)
                pictures["p" + i + ".png"] = Stored("p" + i, 1024, 1024);
            Assert.AreEqual("the pictures of plan \"home\" take 8006 MB decoded, more than 64 MB",
                            qorConfigurationCheck.PictureSize(JSONText.Parse(PicturePlan(2000, true)), pictures));
            // The same pictures all equal: decoded once.
            for (int i = 0; i < 2000; i++)
                pictures["p" + i + ".png"] = Stored("same", 1024, 1024);
            Assert.IsNull(qorConfigurationCheck.PictureSize(JSONText.Parse(PicturePlan(2000, true)), pictures));
            qorConfigurationCheck.MaxDecodedPixels = qorConfigurationCheck.DefaultMaxDecodedPixels;
        }

        // A picture also weighs the pixels its decoder goes through to give what is kept: the
        // rows down to a part's last of one stored row after row, every row of one decoded whole
        // to give any part (interlaced, progressive) and of an area's picture.
        [Test]
        public void APlansPicturesWeighThePixelsTheirDecodersGoThrough()
        {
            qorPlanPictures.ScreenSide = 1024;
            qorConfigurationCheck.MaxPictureMegabytes = 64;
            var pictures = new Dictionary<string, qorPlanPictures.StoredPicture>();
            pictures["room"] = Stored("room", 1000, 1000);
            for (int i = 0; i < 200; i++)
                pictures["p" + i + ".png"] = Stored("p" + i, 10000, 10000);
            // The area's picture, a million; 200 corners of 65 rows of 10000: 131 million.
            Assert.AreEqual("the pictures of plan \"home\" take 131 million pixels to decode, more than 32 million",
                            qorConfigurationCheck.PictureSize(JSONText.Parse(PicturePlan(200, true)), pictures));
            // 47 corners: 1 + 30.55 million, under the bound; 48, 1 + 31.2 million, over it.
            Assert.IsNull(qorConfigurationCheck.PictureSize(JSONText.Parse(PicturePlan(47, true)), pictures));
            Assert.AreEqual("the pictures of plan \"home\" take 33 million pixels to decode, more than 32 million",
                            qorConfigurationCheck.PictureSize(JSONText.Parse(PicturePlan(48, true)), pictures));
            // One interlaced picture of 4096 x 4096 is gone through whole for its corner: 16.8 million.
            pictures["p0.png"] = Stored("p0", 4096, 4096, true);
            pictures["p1.png"] = Stored("p1", 4096, 4096, true);
            Assert.IsNull(qorConfigurationCheck.PictureSize(JSONText.Parse(PicturePlan(1, true)), pictures));
            Assert.AreEqual("the pictures of plan \"home\" take 35 million pixels to decode, more than 32 million",
                            qorConfigurationCheck.PictureSize(JSONText.Parse(PicturePlan(2, true)), pictures));
        }

        // A picture the decoders would not decode is not weighed at nothing: the plan that shows it
        // is refused, naming it; one stored but shown by nothing refuses nothing.
        [Test]
        public void APlanShowingAPictureTheDecodersDoNotTakeIsRefused()
        {
            var pictures = new Dictionary<string, qorPlanPictures.StoredPicture>();
            pictures["room"] = Stored("room", 1024, 768);
            pictures["s"] = Stored("s", 64, 64);
            pictures["unused.gif"] = Stored("unused", 0, 0);
            Assert.IsNull(qorConfigurationCheck.PictureSize(JSONText.Parse(PicturePlan(3, false)), pictures));
            pictures["room"] = Stored("room", 0, 0);
            Assert.AreEqual("the picture \"room\" of plan \"home\" is no PNG or JPEG the client decodes",
                            qorConfigurationCheck.PictureSize(JSONText.Parse(PicturePlan(3, false)), pictures));
        }

        // A JPEG's frame header with three colours, the first sampled twice across and down.
        static byte[] Frame(int marker, int width, int height)
        {
            return new byte[] { 0xFF, (byte)marker, 0, 17, 8, (byte)(height >> 8), (byte)height, (byte)(width >> 8), (byte)width, 3,
                                1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1 };
        }

        static byte[] Join(params byte[][] parts)
        {
            var all = new List<byte>();
            foreach (byte[] part in parts)
                all.AddRange(part);
            return all.ToArray();
        }

        // A PNG's signature and header chunk of these 13 bytes, its checksum made.
        static byte[] Png(params byte[] header)
        {
            var bytes = new List<byte> { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, (byte)'I', (byte)'H', (byte)'D', (byte)'R' };
            bytes.AddRange(header);
            uint crc = 0xFFFFFFFFu;
            for (int i = 12; i < bytes.Count; i++)
            {
                crc ^= bytes[i];
                for (int k = 0; k < 8; k++)
                    crc = (crc & 1) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
            }
            crc ^= 0xFFFFFFFFu;
            bytes.AddRange(new[] { (byte)(crc >> 24), (byte)(crc >> 16), (byte)(crc >> 8), (byte)crc });
            return bytes.ToArray();
        }

        // Without the player's decoders the headers are read as the two libraries read them: a
        // restart marker or a stray byte between segments passed over, the JPEG kinds the library
        // decodes, a progressive picture's coefficients within the library's memory.
        [Test]
        public void AStoredSizeIsReadFromThePictureHeaderAsTheDecodersReadIt()
        {
            byte[] png = Png(0, 0, 0x08, 0, 0, 0, 0x04, 0, 8, 6, 0, 0, 0);
            byte[] wide = Png(0x7F, 0, 0x08, 0, 0, 0, 0x04, 0, 8, 6, 0, 0, 0);
            // What the PNG library refuses before the first row: the console client once took
            // each, and the player refused it.
            byte[] signature = (byte[])png.Clone();
            signature[6] = 0x0B;
            byte[] checksum = (byte[])png.Clone();
            checksum[checksum.Length - 1] ^= 1;
            byte[] depth = Png(0, 0, 0x08, 0, 0, 0, 0x04, 0, 5, 6, 0, 0, 0);
            byte[] palette16 = Png(0, 0, 0x08, 0, 0, 0, 0x04, 0, 16, 3, 0, 0, 0);
            byte[] start = { 0xFF, 0xD8 }, application = { 0xFF, 0xE0, 0, 4, 0, 0 }, restart = { 0xFF, 0xD0 }, stray = { 0x00 };
            byte[] scan = { 0xFF, 0xDA, 0, 4 };
            var cases = new[]
            {
                new { What = "a PNG", Bytes = png, Size = new[] { 2048, 1024, 4 } },
                new { What = "a PNG past the largest side", Bytes = wide, Size = (int[])null },
                new { What = "a PNG with a wrong signature byte", Bytes = signature, Size = (int[])null },
                new { What = "a PNG whose header's checksum is wrong", Bytes = checksum, Size = (int[])null },
                new { What = "a PNG of a bit depth of 5", Bytes = depth, Size = (int[])null },
                new { What = "a PNG of a palette of 16 bits", Bytes = palette16, Size = (int[])null },
                new { What = "no JPEG after its first two bytes", Bytes = Join(new byte[] { 0xFF, 0xD8, 0x00 }, application, Frame(0xC0, 8, 8), scan),
                      Size = (int[])null },
                new { What = "a JPEG", Bytes = Join(start, application, Frame(0xC0, 512, 384), scan), Size = new[] { 512, 384, 3 } },
                new { What = "a restart marker first", Bytes = Join(start, restart, application, Frame(0xC0, 512, 384), scan), Size = new[] { 512, 384, 3 } },
                new { What = "a stray byte before the frame", Bytes = Join(start, application, stray, Frame(0xC0, 512, 384), scan), Size = new[] { 512, 384, 3 } },
                new { What = "fill bytes before the frame", Bytes = Join(start, application, new byte[] { 0xFF, 0xFF }, Frame(0xC1, 64, 32), scan), Size = new[] { 64, 32, 3 } },
                new { What = "progressive, 48 MB of coefficients", Bytes = Join(start, Frame(0xC2, 4096, 4096), scan), Size = new[] { 4096, 4096, 3 } },
                new { What = "progressive, 300 MB of coefficients", Bytes = Join(start, Frame(0xC2, 10000, 10000), scan), Size = (int[])null },
                new { What = "baseline of 10000 x 10000", Bytes = Join(start, Frame(0xC0, 10000, 10000), scan), Size = new[] { 10000, 10000, 3 } },
                new { What = "lossless", Bytes = Join(start, Frame(0xC3, 64, 64), scan), Size = (int[])null },
                new { What = "no frame header", Bytes = Join(start, scan), Size = (int[])null },
                new { What = "a GIF", Bytes = new byte[] { (byte)'G', (byte)'I', (byte)'F', (byte)'8', (byte)'9', (byte)'a', 1, 0, 1, 0, 0 }, Size = (int[])null },
            };
            foreach (var c in cases)
            {
                int w, h, b;
                bool read = qorPlanPictures.HeaderSize(c.Bytes, out w, out h, out b);
                Assert.AreEqual(c.Size != null, read, c.What);
                if (c.Size != null)
                    Assert.AreEqual(c.Size, new[] { w, h, b }, c.What);
                // A host without the player's decoders reads it the same way.
                Assert.AreEqual(read, qorPlanPictures.StoredSize(c.Bytes, out w, out h, out b), c.What);
            }
        }
    }
}
