using qor.Video;
using qor.Zorva;
using VaravEngine;

namespace InteractionCases
{
    // One camera picture from (-1, 0.5) in a box of the size a case gives; its first pictures
    // trace "first:<progress>".
    public static class VideoStreamCases
    {
        static qorGui3dVideoStreamWidget widget;

        static string V(Vector3 value) { return GuiScene.V(value); }
        static string N(float value) { return GuiScene.N(value); }

        static qorGui3dVideoStreamLogic Picture() { return widget.GetController(); }

        // "width height [x y]": the GUI and the picture's box.
        public static string Build(string spec)
        {
            string[] f = spec.Split(' ');
            GuiScene.Build("touch");
            widget = qorGui3dFactory.CreateVideoStream();
            float x = f.Length > 2 ? GuiScene.Number(f[2]) : -1f;
            float y = f.Length > 3 ? GuiScene.Number(f[3]) : 0.5f;
            widget.transform.position = new Vector3(x, y, 0f);
            qorGui3dVideoStreamLogic picture = Picture();
            picture.GetItem().SetSize(new Vector3(GuiScene.Number(f[0]), GuiScene.Number(f[1]), 0f));
            picture.SetOnFirstPicture((qorGui3dPictureHandler)System.Delegate.Combine(
                picture.GetOnFirstPicture(), new qorGui3dPictureHandler((sender, progress) => Trace.Add(
                    "first:" + N(progress) + (sender == picture ? "" : ":other")))));
            return null;
        }

        public static string Kinds()
        {
            qorGui3dVideoStreamLogic picture = Picture();
            return GuiScene.Kinds(picture) + " same " + (picture.AsVideoStream() == picture) + " | picture " +
                   GuiScene.Kinds(picture.GetPicture());
        }

        // "mode url": snapshot, stream or any other mode name, then plays.
        public static string Play(string spec)
        {
            int space = spec.IndexOf(' ');
            string mode = spec.Substring(0, space);
            string url = spec.Substring(space + 1);
            qorGui3dVideoStreamLogic picture = Picture();
            picture.SetMode(mode == "snapshot" ? ServerLinkConstants.VideoSnapshotMode
                            : mode == "stream" ? ServerLinkConstants.VideoStreamMode : mode);
            picture.SetUrl(url);
            picture.Play();
            return null;
        }

        // Seconds between the starts of two snapshot requests: as built, and set.
        public static string Interval()
        {
            return Picture().GetSnapshotInterval().ToString(System.Globalization.CultureInfo.InvariantCulture);
        }

        public static string Interval(string seconds)
        {
            Picture().SetSnapshotInterval(float.Parse(seconds, System.Globalization.CultureInfo.InvariantCulture));
            return Picture().GetSnapshotInterval().ToString(System.Globalization.CultureInfo.InvariantCulture);
        }

        // "count url": that many more camera pictures, each asking for a snapshot as often as it may.
        public static string Many(string spec)
        {
            int space = spec.IndexOf(' ');
            int count = int.Parse(spec.Substring(0, space), System.Globalization.CultureInfo.InvariantCulture);
            for (int i = 0; i < count; i++)
            {
                qorGui3dVideoStreamLogic picture = qorGui3dFactory.CreateVideoStream().GetController();
                picture.GetItem().SetSize(new Vector3(0.1f, 0.1f, 0f));
                picture.SetSnapshotInterval(0f);
                picture.SetMode(ServerLinkConstants.VideoSnapshotMode);
                picture.SetUrl(spec.Substring(space + 1));
                picture.Play();
            }
            return null;
        }

        public static string Stop()
        {
            Picture().Stop();
            return null;
        }

        public static string Enable(string on)
        {
            widget.enabled = on == "on";
            return null;
        }

        public static string Destroy()
        {
            Object.Destroy(widget.gameObject);
            return null;
        }

        // "width height": the picture's texture replaced by one of that size, then refitted.
        public static string Texture(string spec)
        {
            string[] f = spec.Split(' ');
            qorIGui3dMaterialRenderer surface = Picture().GetPicture().GetItem().GetMaterialRenderer();
            surface.SetTexture(new Texture2D((int)GuiScene.Number(f[0]), (int)GuiScene.Number(f[1])));
            Picture().Refresh();
            return Fit();
        }

        public static string Fit()
        {
            qorIGui3dItem item = Picture().GetPicture().GetItem();
            return "mesh " + V(item.GetMaterialRenderer().GetSize()) + " at " + V(item.GetTransform().localPosition);
        }

        public static string State()
        {
            qorGui3dVideoStreamLogic picture = Picture();
            Texture2D texture = picture.GetPicture().GetItem().GetMaterialRenderer().GetTexture();
            MjpegClient stream = picture.GetStream();
            return "text '" + picture.GetTextRenderer().GetText() + "' texture " + texture.width + "x" + texture.height + " " + Fit() +
                   " request " + (picture.GetSnapshot() != null) + " stream " + (stream != null) + " queued " +
                   (stream != null && stream.PeekFrame() != null);
        }

        public static string Request() { return (Picture().GetSnapshot() != null).ToString(); }

        public static string Dropped()
        {
            MjpegClient stream = Picture().GetStream();
            return stream == null ? "none" : stream.DroppedFrames.ToString(System.Globalization.CultureInfo.InvariantCulture);
        }

        // "url allowHttps": the address check on its own.
        public static string Accepts(string spec)
        {
            int space = spec.LastIndexOf(' ');
            return qorGui3dVideoStreamLogic.IsAcceptedUrl(spec.Substring(0, space), spec.Substring(space + 1) == "1") + " " +
                   qorGui3dVideoStreamLogic.RedactUrl(spec.Substring(0, space));
        }
    }
}
