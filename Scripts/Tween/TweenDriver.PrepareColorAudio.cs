using VaravEngine;

namespace qor.Tween
{
    // Preparation of the colour, audio and clip tweens: which of the object's components carries
    // the colour or the sound, and what it starts from.
    public partial class TweenDriver
    {
        // One row per coloured thing: the first colour source of the object alone, every material
        // of a renderer in its own row. An object without any gets one transparent black row.
        public void PrepareColorTo()
        {
            Renderer ownRenderer = renderer;
            Light ownLight = light;
            if (ownRenderer != null)
            {
                Material[] materials = ownRenderer.materials;
                string property = colorProperty.ToString();
                colorValues = new Color[materials.Length, 3];
                for (int i = 0; i < materials.Length; i++)
                    colorValues[i, 0] = colorValues[i, 1] = materials[i].GetColor(property);
            }
            else if (ownLight != null)
            {
                colorValues = new Color[1, 3];
                colorValues[0, 0] = colorValues[0, 1] = ownLight.color;
            }
            else
            {
                colorValues = new Color[1, 3];
            }

            for (int i = 0; i < colorValues.GetLength(0); i++)
            {
                Color end = colorValues[i, 0];
                if (arguments.Contains(TweenWords.Color))
                {
                    end = (Color)arguments[TweenWords.Color];
                }
                else
                {
                    if (arguments.Contains(TweenWords.R))
                        end.r = (float)arguments[TweenWords.R];
                    if (arguments.Contains(TweenWords.G))
                        end.g = (float)arguments[TweenWords.G];
                    if (arguments.Contains(TweenWords.B))
                        end.b = (float)arguments[TweenWords.B];
                    if (arguments.Contains(TweenWords.A))
                        end.a = (float)arguments[TweenWords.A];
                }
                // The amount wins over alpha, and either over the alpha the colour gave.
                if (arguments.Contains(TweenWords.Amount))
                    end.a = (float)arguments[TweenWords.Amount];
                else if (arguments.Contains(TweenWords.Alpha))
                    end.a = (float)arguments[TweenWords.Alpha];
                colorValues[i, 1] = end;
            }
        }
    }
}
