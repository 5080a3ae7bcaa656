using System.Collections.Generic;
using VaravEngine;

namespace InteractionCases
{
    // A colour picker from the factory with traced events, touched through the GUI camera.
    public static class ColorPickerCases
    {
        static qorGui3dColorPickerWidget picker;

        static qorGui3dColorPickerLogic Picker { get { return picker.GetController(); } }

        static string C(Color c) { return Widgets.C(c); }

        // "radius w h x y": the style's corner radius, then a picker of that size with its
        // top-left corner at the world point; its events traced with the touch's texture coordinate.
        public static string Make(string spec)
        {
            string[] f = spec.Split(' ');
            qorGui3dFactory.CornerRadius = Rig.Number(f[0]);
            picker = qorGui3dFactory.CreateColorPicker();
            qorGui3dColorPickerLogic p = Picker;
            p.GetItem().SetSize(new Vector3(Rig.Number(f[1]), Rig.Number(f[2]), 0f));
            p.GetItem().GetTransform().position = new Vector3(Rig.Number(f[3]), Rig.Number(f[4]), 0f);
            p.ColorChanged = (qorGui3dColorHandler)System.Delegate.Combine(p.ColorChanged, new qorGui3dColorHandler(c => Traced("changed", c)));
            p.ColorPressed = (qorGui3dColorHandler)System.Delegate.Combine(p.ColorPressed, new qorGui3dColorHandler(c => Traced("pressed", c)));
            p.ColorReleased = (qorGui3dColorHandler)System.Delegate.Combine(p.ColorReleased, new qorGui3dColorHandler(c => Traced("released", c)));
            return Layout();
        }

        static void Traced(string what, Color c)
        {
            Trace.Add(what + " " + C(c));
        }

        // The texture coordinate of the touch's hit and what it hit.
        public static string Hit()
        {
            RaycastHit hit = qorGui3dFactory.SelectionManager.Hit();
            Vector2 uv = hit.TextureCoordinate;
            return (hit.transform == null ? "none" : hit.transform.gameObject.name) + " " + uv.x.ToString("R", System.Globalization.CultureInfo.InvariantCulture) + " " + uv.y.ToString("R", System.Globalization.CultureInfo.InvariantCulture);
        }

        // The current colour as the trace shows it.
        public static string Shown()
        {
            return C(Picker.GetColor());
        }

        // The current colour at full precision, "r g b a".
        public static string Colour()
        {
            Color c = Picker.GetColor();
            System.IFormatProvider invariant = System.Globalization.CultureInfo.InvariantCulture;
            return c.r.ToString("R", invariant) + " " + c.g.ToString("R", invariant) + " " + c.b.ToString("R", invariant) + " " +
                   c.a.ToString("R", invariant);
        }

        public static string Layout()
        {
            qorGui3dColorPickerLogic p = Picker;
            qorIGui3dItem wheel = p.GetWheel().GetItem();
            return "wheel " + Widgets.Placed(wheel) + " | white " + Widgets.Placed(p.GetWhiteButton().GetItem()) + " | black " +
                   Widgets.Placed(p.GetBlackButton().GetItem()) + " | collider follows " +
                   (p.GetWheelCollider().sharedMesh == wheel.GetMaterialRenderer().GetMesh());
        }

        public static string Made()
        {
            qorGui3dColorPickerLogic p = Picker;
            qorIGui3dItem wheel = p.GetWheel().GetItem();
            BoxCollider box = wheel.GetGameObject().GetComponent<BoxCollider>();
            return "colour " + C(p.GetColor()) + " surface " + C(p.GetItem().GetMaterialRenderer().GetColor()) + " radius " +
                   Widgets.N(p.GetItem().GetMaterialRenderer().GetCornerRadius()) + " | caption " + p.GetTextRenderer().GetAnchor() +
                   " | wheel " + wheel.GetGameObject().name + " box " + box.enabled + " detector " + wheel.GetGestureDetector().enabled +
                   " trigger " + p.GetWheelCollider().isTrigger + " colour " + C(wheel.GetMaterialRenderer().GetColor()) + " texture " +
                   (wheel.GetMaterialRenderer().GetTexture() == qorGui3dFactory.ColorWheelTexture) + " | buttons " +
                   p.GetWhiteButton().GetItem().GetGameObject().name + " " + C(p.GetWhiteButton().GetItem().GetMaterialRenderer().GetColor()) +
                   " " + p.GetBlackButton().GetItem().GetGameObject().name + " " +
                   C(p.GetBlackButton().GetItem().GetMaterialRenderer().GetColor()) + " | kinds " + (p.AsColorPicker() == p) + " " +
                   (p.AsButton() == null && p.AsChoice() == null);
        }

        // "r g b a [r g b a]": the colours set one after the other; the trace, the stored colour and the surface.
        public static string Set(string spec)
        {
            string[] f = spec.Split(' ');
            for (int i = 0; i + 3 < f.Length; i += 4)
                Picker.SetColor(new Color(Rig.Number(f[i]), Rig.Number(f[i + 1]), Rig.Number(f[i + 2]), Rig.Number(f[i + 3])));
            return Trace.Take() + " | colour " + C(Picker.GetColor()) + " surface " + C(Picker.GetItem().GetMaterialRenderer().GetColor());
        }

        public static string Resize(string spec)
        {
            string[] f = spec.Split(' ');
            Picker.GetItem().SetSize(new Vector3(Rig.Number(f[0]), Rig.Number(f[1]), 0f));
            return Layout();
        }

        public static string Relayer(string layer)
        {
            qorGui3dColorPickerLogic p = Picker;
            p.GetItem().SetLayer((int)Rig.Number(layer));
            return p.GetBlackButton().GetItem().GetLayer() + " " + p.GetWhiteButton().GetItem().GetLayer() + " " +
                   p.GetWheel().GetItem().GetLayer() + " " + p.GetTextRenderer().GetGameObject().layer;
        }

        // The style without its wheel texture, as when the asset was not found.
        public static string LoseWheel()
        {
            qorGui3dFactory.ColorWheelTexture = null;
            return null;
        }

        public static string Deactivate()
        {
            picker.gameObject.SetActive(false);
            return null;
        }
    }
}
