using qor.Varav;
using VaravEngine;

namespace InteractionCases
{
    // A picture in front of an orthographic GUI camera at the origin looking along +z, 1.2 units
    // high on the 640 x 480 screen each side of the centre, so that 100 pixels are one world unit
    // and a screen pixel (x, y) is the world point ((x - 320) / 100, (y - 240) / 100, 0.3) on the
    // near plane. The picture, 2 x 1 by its scale, sits at (0, 0, 10) and is fed every selection
    // event; its owner applies what the manipulator reports, and every report is traced.
    public static class PictureCases
    {
        static qorImageManipulatorCallbacks manipulator;
        static Transform picture;
        static Camera gui;

        // "touch" or "mouse".
        public static string Build(string input)
        {
            Scene.Root();
            qorSystem.SetTouchDevice(input == "touch");
            GameObject camera = new GameObject("gui");
            camera.layer = Rig.GuiLayer;
            gui = camera.AddComponent<Camera>();
            gui.orthographic = true;
            gui.orthographicSize = 2.4f;
            gui.cullingMask = 1 << Rig.GuiLayer;
            camera.AddComponent<qorSelectionManager>();

            GameObject item = new GameObject("picture");
            item.layer = Rig.GuiLayer;
            picture = item.transform;
            picture.position = new Vector3(0f, 0f, 10f);
            picture.localScale = new Vector3(2f, 1f, 1f);
            item.AddComponent<BoxCollider>().isTrigger = true;

            manipulator = new qorImageManipulatorCallbacks();
            manipulator.SetTarget(item);
            manipulator.SetOnMove((sender, position) =>
            {
                Trace.Add("move " + Scene.Text(position) + (sender == manipulator ? "" : " other"));
                picture.position = position;
            });
            manipulator.SetOnTransform((sender, scale, rotation, position) =>
            {
                Trace.Add("transform " + Scene.Text(scale) + " " + Angles(rotation) + " " + Scene.Text(position) +
                          (sender == manipulator ? "" : " other"));
                picture.localScale = scale;
                picture.rotation = rotation;
                picture.position = position;
            });
            item.AddComponent<qorGestureDetector>().onSelection = data => manipulator.HandleInput(data);
            return null;
        }

        static string Angles(Quaternion rotation)
        {
            return Scene.Text(rotation.EulerDegrees);
        }

        // "x y z": the picture's place and turn about z in degrees, as the owner set it before a gesture.
        public static string Place(string spec)
        {
            string[] f = spec.Split(' ');
            picture.position = new Vector3(Rig.Number(f[0]), Rig.Number(f[1]), Rig.Number(f[2]));
            if (f.Length > 3)
                picture.rotation = Quaternion.Euler(0f, 0f, Rig.Number(f[3]));
            return null;
        }

        public static string Picture()
        {
            return Scene.Text(picture.position) + " scale " + Scene.Text(picture.localScale);
        }

        // The picture's point under a screen pixel, relative to the picture's position.
        public static string Grab(string pixel)
        {
            string[] f = pixel.Split(' ');
            Vector3 world = gui.ScreenToWorldPoint(new Vector3(Rig.Number(f[0]), Rig.Number(f[1]), gui.nearClipPlane));
            return Scene.Text(world - picture.position);
        }

        public static string Active() { return manipulator.IsActive() ? "active" : "idle"; }

        // A deselection seen through another camera, as the manager sends it when the finger left.
        public static string Deselect()
        {
            GameObject other = new GameObject("other");
            Camera camera = other.AddComponent<Camera>();
            manipulator.HandleInput(new qorSelectionManager.SelectionData(null, camera, 128, null));
            return manipulator.GetCamera() == gui ? "gui" : Rig.Name(manipulator.GetCamera() == null ? null : manipulator.GetCamera().gameObject);
        }

        // The bytes in hex: "opaque" when the header alone promises no transparent pixel.
        public static string Opaque(string hex)
        {
            byte[] bytes = new byte[hex.Length / 2];
            for (int i = 0; i < bytes.Length; i++)
                bytes[i] = System.Convert.ToByte(hex.Substring(2 * i, 2), 16);
            return qorImageUtility.IsOpaqueImage(bytes) ? "opaque" : "maybe transparent";
        }

        // "a b c d" for a 200 x 100 picture, as four "(u,v)".
        public static string Fit(string spec)
        {
            string[] f = spec.Split(' ');
            Vector2[] uv = qorImageUtility.FitRect(200f, 100f, Rig.Number(f[0]), Rig.Number(f[1]), Rig.Number(f[2]), Rig.Number(f[3]));
            string text = "";
            foreach (Vector2 v in uv)
                text += (text.Length == 0 ? "" : " ") + Scene.Text(v);
            return text;
        }
    }
}
