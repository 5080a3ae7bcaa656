using VaravEngine;

namespace InteractionCases
{
    // A texture decoded from a 4 x 2 red PNG, shown on a panel across the GUI camera's view.
    public static class PictureTextureCases
    {
        static readonly byte[] RedPng = {
            0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x04,
            0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xF0, 0xCA, 0xEA, 0x34, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41,
            0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x47, 0x0C, 0xC8, 0x1C, 0x00, 0x6F, 0xAA, 0x07, 0xF9, 0x80, 0xDC, 0x00,
            0x28, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82
        };

        static Texture2D texture;

        // The texture's size and format, and whether a script can still read its pixels: a texture
        // that kept none once they were on the device refuses.
        public static string Decode()
        {
            texture = qorImageUtility.TextureFromBytes(RedPng);
            string pixel;
            try
            {
                pixel = GuiScene.C(texture.GetPixel(1, 1));
            }
            catch (VaravException e)
            {
                pixel = e.Message.Contains("is not readable") ? "not readable" : e.Message;
            }
            return texture.width + " x " + texture.height + " " + texture.format + " " + pixel;
        }

        // "x y w h": a white panel with the texture.
        public static string Show(string spec)
        {
            string[] f = spec.Split(' ');
            GuiScene.Build("touch");
            qorGui3dPanelWidget panel = qorGui3dFactory.CreatePanel();
            panel.transform.position = new Vector3(GuiScene.Number(f[0]), GuiScene.Number(f[1]), 0f);
            qorIGui3dItem item = panel.GetController().GetItem();
            item.SetSize(new Vector3(GuiScene.Number(f[2]), GuiScene.Number(f[3]), 0f));
            qorIGui3dMaterialRenderer surface = item.GetMaterialRenderer();
            surface.SetColor(new Color(1f, 1f, 1f, 1f));
            surface.SetTexture(texture);
            surface.Rebuild();
            return null;
        }
    }
}
