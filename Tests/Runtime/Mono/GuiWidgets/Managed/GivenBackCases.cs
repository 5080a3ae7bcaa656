using VaravEngine;

namespace InteractionCases
{
    // What a surface stops drawing with, and what a destroyed surface leaves: a renderer's own copy
    // of a material goes when the surface moves on from it, a look when its last surface is gone;
    // the materials surfaces share and a look still drawn stay.
    public static class GivenBackCases
    {
        static qorIGui3dButtonController[] buttons = new qorIGui3dButtonController[2];
        static Material held;
        static Material look;
        static Material other;
        static Texture2D first;
        static Texture2D second;

        static MeshRenderer Surface(int i) { return buttons[i].GetItem().GetGameObject().GetComponent<MeshRenderer>(); }

        static MeshRenderer Backing()
        {
            Transform label = buttons[0].GetTextRenderer().GetTransform();
            return label.childCount > 0 ? label.GetChild(0).GetComponent<MeshRenderer>() : null;
        }

        // Two buttons, each on the look of the colour given ("r,g,b").
        public static string Make(string colour)
        {
            string[] c = colour.Split(',');
            Color wanted = new Color(float.Parse(c[0], System.Globalization.CultureInfo.InvariantCulture),
                                     float.Parse(c[1], System.Globalization.CultureInfo.InvariantCulture),
                                     float.Parse(c[2], System.Globalization.CultureInfo.InvariantCulture), 1f);
            for (int i = 0; i < 2; i++)
            {
                buttons[i] = qorGui3dFactory.CreateButton().GetController();
                buttons[i].GetItem().SetSize(new Vector3(1f, 0.2f, 0f));
                buttons[i].GetItem().GetMaterialRenderer().SetColor(wanted);
            }
            first = new Texture2D(4, 4);
            second = new Texture2D(4, 4);
            look = Surface(0).sharedMaterial;
            return "look " + qorGui3dMaterialRenderer.IsLook(look) + " same " + (Surface(1).sharedMaterial == look);
        }

        // Someone writes through the first surface's material, as a tween does: it draws a copy of its own.
        public static string Write()
        {
            Surface(0).material.SetMainColor(new Color(0.2f, 0.4f, 0.6f, 1f));
            held = Surface(0).sharedMaterial;
            return "own copy " + qorGui3dMaterialRenderer.IsOwnCopy(held);
        }

        // "share", "first", "second", "tint": the first surface shared, given a texture, a tint.
        public static string Do(string what)
        {
            qorIGui3dMaterialRenderer surface = buttons[0].GetItem().GetMaterialRenderer();
            if (what == "share")
                surface.ShareMaterial();
            else if (what == "tint")
                surface.SetTintColor(new Color(0.5f, 0.5f, 0.5f, 0.75f));
            else if (what == "ink")
                surface.SetContrastingInk(true);
            else
                surface.SetTexture(what == "first" ? first : second);
            return null;
        }

        // Holds what the first surface draws with now.
        public static string Hold()
        {
            held = Surface(0).sharedMaterial;
            return "shared " + qorGui3dMaterialRenderer.IsSharedMaterial(held);
        }

        // Whether the material held and the look are still there.
        public static string Alive()
        {
            return "held " + (held != null) + " look " + (look != null);
        }

        // The first button's label backed, and its backing written through as the out-of-date look does.
        public static string Back(string text)
        {
            qorIGui3dTextRenderer label = buttons[0].GetTextRenderer();
            label.SetBacked(true);
            label.SetText(text);
            label.Apply();
            return Backing() == null ? "no backing" : "backing shared " + !qorGui3dMaterialRenderer.IsOwnCopy(Backing().sharedMaterial);
        }

        public static string WriteBacking()
        {
            Backing().material.SetMainColor(new Color(0.6f, 0.6f, 0.6f, 0.6f));
            held = Backing().sharedMaterial;
            return "own copy " + qorGui3dMaterialRenderer.IsOwnCopy(held);
        }

        // The button destroyed with its element, and its renderer's look left as the plan's release leaves it.
        public static string Destroy(string index)
        {
            int i = int.Parse(index, System.Globalization.CultureInfo.InvariantCulture);
            Material drawn = Surface(i).sharedMaterial;
            Object.DestroyImmediate(buttons[i].GetItem().GetGameObject());
            qorGui3dMaterialRenderer.LeaveLook(drawn);
            return null;
        }

        // The first surface shared on the first texture, the second on its look of that texture,
        // then the texture destroyed with what was made for it; a shared material of the second
        // texture is held. What is still there after, of the four.
        public static string DestroyTexture()
        {
            buttons[0].GetItem().GetMaterialRenderer().ShareMaterial();
            buttons[0].GetItem().GetMaterialRenderer().SetTexture(first);
            buttons[1].GetItem().GetMaterialRenderer().SetTexture(first);
            held = Surface(0).sharedMaterial;
            look = Surface(1).sharedMaterial;
            string before = "shared " + qorGui3dMaterialRenderer.IsSharedMaterial(held) + " look " + qorGui3dMaterialRenderer.IsLook(look);
            other = qorGui3dMaterialRenderer.SharedMaterial(second, new Color(0f, 0f, 0f, 0f));
            qorGui3dMaterialRenderer.DestroyWithTexture(first);
            return before;
        }

        public static string AfterTexture()
        {
            return "shared " + (held != null) + " look " + (look != null) + " texture " + (first != null) + " other " + (other != null);
        }

        // A camera's picture, its surface shared as the floor plan shares it, then the widget
        // destroyed: what its picture drew with is held to be looked at after.
        public static string Camera(string share)
        {
            qorGui3dVideoStreamWidget camera = qorGui3dFactory.CreateVideoStream();
            qorIGui3dMaterialRenderer surface = camera.GetController().GetPicture().GetItem().GetMaterialRenderer();
            if (share == "shared")
                surface.ShareMaterial();
            MeshRenderer drawn = camera.GetController().GetPicture().GetItem().GetGameObject().GetComponent<MeshRenderer>();
            held = drawn.sharedMaterial;
            look = null;
            other = null;
            Texture texture = held.GetTexture("_MainTex");
            string made = "shared " + qorGui3dMaterialRenderer.IsSharedMaterial(held) + " look " + qorGui3dMaterialRenderer.IsLook(held) +
                          " texture " + (texture != null);
            first = texture as Texture2D;
            Object.Destroy(camera.gameObject);
            return made;
        }

        // A material that is no look, left: nothing happens to it.
        public static string LeaveShared()
        {
            held = qorGui3dMaterialRenderer.SharedMaterial(first, new Color(0f, 0f, 0f, 0f));
            qorGui3dMaterialRenderer.LeaveLook(held);
            return null;
        }
    }
}
