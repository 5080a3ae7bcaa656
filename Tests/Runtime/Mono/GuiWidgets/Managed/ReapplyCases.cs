using VaravEngine;

namespace InteractionCases
{
    // A button's label and a shared surface given their look again and again, as a value reaching
    // every element of a parameter gives it, with others changing them in between.
    public static class ReapplyCases
    {
        static qorIGui3dButtonController button;
        static Texture2D first;
        static Texture2D second;

        static qorIGui3dTextRenderer Label { get { return button.GetTextRenderer(); } }
        static MeshRenderer LabelRenderer { get { return Label.GetTransform().GetComponent<MeshRenderer>(); } }
        static MeshRenderer Surface { get { return button.GetItem().GetGameObject().GetComponent<MeshRenderer>(); } }

        public static string Make()
        {
            button = qorGui3dFactory.CreateButton().GetController();
            button.GetItem().SetSize(new Vector3(1f, 0.2f, 0f));
            Label.SetText("Kitchen");
            Label.Apply();
            first = new Texture2D(4, 4);
            second = new Texture2D(4, 4);
            return null;
        }

        // The label's text, font size, place and the clip value its material holds on the right.
        public static string Shown()
        {
            TextMesh mesh = Label.GetTransform().GetComponent<TextMesh>();
            Material drawn = LabelRenderer.sharedMaterial;
            return mesh.text + " " + mesh.fontSize + " at " + Widgets.V(Label.GetTransform().localPosition) + " clip " +
                   Widgets.N(drawn.GetFloat("_ClipRight"));
        }

        // "text|colour": the label given the same or another text and colour and applied.
        public static string Give(string spec)
        {
            string[] f = spec.Split('|');
            Label.SetText(f[0]);
            Label.SetTextColor(f[1] == "red" ? Color.Red : qorGui3dFactory.TextColor);
            Label.Apply();
            return Shown() + " colour " + Widgets.C(Label.GetTransform().GetComponent<TextMesh>().color);
        }

        // Someone else moves the label, or gives it a material of theirs with the clip shut.
        public static string Move()
        {
            Label.GetTransform().localPosition = new Vector3(5f, 5f, -0.01f);
            return null;
        }

        public static string Swap()
        {
            Material theirs = new Material(qorGui3dFactory.TextMaterial);
            theirs.SetFloat("_ClipRight", 0f);
            LabelRenderer.sharedMaterial = theirs;
            return null;
        }

        // The surface shared, then given a texture ("first", "second"), and what it draws with.
        public static string Share()
        {
            button.GetItem().GetMaterialRenderer().ShareMaterial();
            return null;
        }

        public static string Put(string which)
        {
            button.GetItem().GetMaterialRenderer().SetTexture(which == "first" ? first : second);
            return Drawn();
        }

        static string Drawn()
        {
            Material drawn = Surface.sharedMaterial;
            Texture texture = drawn.GetTexture("_MainTex");
            string name = texture == null ? "none" : texture == first ? "first" : texture == second ? "second" : "other";
            return name + " tint " + Widgets.C(drawn.GetColor("_TintColor")) + " shared " + qorGui3dMaterialRenderer.IsSharedMaterial(drawn);
        }

        // Someone else swaps the surface to the shared material of its texture with a grey tint, as
        // the out-of-date look does.
        public static string Grey()
        {
            Texture texture = Surface.sharedMaterial.GetTexture("_MainTex");
            Surface.sharedMaterial = qorGui3dMaterialRenderer.SharedMaterial(texture, new Color(0.5f, 0.5f, 0.5f, 0.75f));
            return Drawn();
        }
    }
}
