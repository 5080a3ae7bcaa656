using qor.Tween;
using VaravEngine;
using static TweenScripts.Prepared;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // Colour tweens on the object's colour targets: a GUI texture, else a GUI text, else every
    // material of a renderer, else a light. The materials need the program's graphics device.
    public static class ColorStepCases
    {
        const string TwoColors = "Shader \"Tests/Step colours\" { Properties { _Color (\"Main\", Color) = (1,1,1,1) " +
                                 "_TintColor (\"Tint\", Color) = (0.5,0.5,0.5,0.5) } SubShader { Pass { } } }";
        static readonly Color Untouched = new Color(0.25f, 0.25f, 0.25f, 1);

        static Material Painted()
        {
            Material material = new Material(TwoColors);
            material.SetColor("_Color", Untouched);
            material.SetColor("_TintColor", Untouched);
            return material;
        }

        static MeshRenderer Renderer(GameObject target, int materials)
        {
            MeshRenderer renderer = target.AddComponent<MeshRenderer>();
            Material[] list = new Material[materials];
            for (int i = 0; i < materials; i++)
                list[i] = Painted();
            renderer.sharedMaterials = list;
            return renderer;
        }

        public static string EveryMaterialTakesItsRowByTheProperty()
        {
            return Run(() =>
            {
                foreach (TweenDriver.NamedColorValue property in new[] { TweenDriver.NamedColorValue._Color, TweenDriver.NamedColorValue._TintColor })
                {
                    GameObject painted = new GameObject("Painted " + property);
                    MeshRenderer renderer = Renderer(painted, 3);
                    TweenDriver driver = Colouring(painted, 3);
                    driver.colorProperty = property;
                    for (int i = 0; i < 3; i++)
                        driver.colorValues[i, 0] = new Color(0.2f * i, 0, 0, 1);
                    driver.percentage = 0.5f;
                    driver.StepColorTo();
                    string other = property == TweenDriver.NamedColorValue._Color ? "_TintColor" : "_Color";
                    Material[] materials = renderer.materials;
                    for (int i = 0; i < 3; i++)
                    {
                        Color expected = new Color(0.5f + 0.1f * i, 0.5f, 0.5f, 1);
                        Check(Near(materials[i].GetColor(property.ToString()), expected), property + " of material " + i + ": " + materials[i].GetColor(property.ToString()));
                        Check(materials[i].GetColor(other) == Untouched, other + " of material " + i + " changed");
                    }
                    driver.easingFunction = StoppingShort;
                    driver.percentage = 1;
                    driver.StepColorTo();
                    for (int i = 0; i < 3; i++)
                        Check(renderer.materials[i].GetColor(property.ToString()) == Color.White, "material " + i + " at 1: " + renderer.materials[i].GetColor(property.ToString()));
                    VaravEngine.Object.DestroyImmediate(painted);
                }
            });
        }

        // Each object has every target from the row's first on; only the first changes.
        public static string TheFirstTargetInOrderTakesTheColour()
        {
            return Run(() =>
            {
                foreach (string first in new[] { "GUI texture", "GUI text", "renderer", "light" })
                {
                    GameObject target = new GameObject("Coloured from the " + first);
                    GUITexture texture = null;
                    GUIText text = null;
                    MeshRenderer renderer = null;
                    if (first == "GUI texture")
                    {
                        texture = target.AddComponent<GUITexture>();
                        texture.color = Untouched;
                    }
                    if (first == "GUI texture" || first == "GUI text")
                    {
                        text = target.AddComponent<GUIText>();
                        text.material = Painted();
                    }
                    if (first != "light")
                        renderer = Renderer(target, 1);
                    Light light = target.AddComponent<Light>();
                    light.color = Untouched;

                    TweenDriver driver = Colouring(target, 1);
                    driver.percentage = 0.5f;
                    driver.StepColorTo();
                    Color grey = new Color(0.5f, 0.5f, 0.5f, 1);
                    Check(texture == null || Near(texture.color, grey), first + ": the GUI texture " + (texture != null ? texture.color.ToString() : ""));
                    if (text != null)
                        Check(text.material.GetColor("_Color") == (first == "GUI text" ? grey : Untouched), first + ": the GUI text " + text.material.GetColor("_Color"));
                    if (renderer != null)
                        Check(Near(renderer.materials[0].GetColor("_Color"), first == "renderer" ? grey : Untouched), first + ": the renderer " + renderer.materials[0].GetColor("_Color"));
                    Check(Near(light.color, first == "light" ? grey : Untouched), first + ": the light " + light.color);
                    VaravEngine.Object.DestroyImmediate(target);
                }
            });
        }

        // A renderer that lost materials after the start: the rows left over go nowhere.
        public static string MaterialsTakenOffKeepTheirRows()
        {
            return Run(() =>
            {
                GameObject painted = new GameObject("Stripped");
                MeshRenderer renderer = Renderer(painted, 1);
                TweenDriver driver = Colouring(painted, 3);
                driver.percentage = 1;
                driver.StepColorTo();
                Check(renderer.materials.Length == 1 && renderer.materials[0].GetColor("_Color") == Color.White, "the one left: " + renderer.materials[0].GetColor("_Color"));
                Check(Near(driver.colorValues[2, 2], Color.White), "every row still eased");
                VaravEngine.Object.DestroyImmediate(painted);
            });
        }

        static TweenDriver Colouring(GameObject target, int rows)
        {
            TweenDriver driver = On(target);
            driver.colorValues = new Color[rows, 3];
            for (int i = 0; i < rows; i++)
            {
                driver.colorValues[i, 0] = new Color(0, 0, 0, 1);
                driver.colorValues[i, 1] = new Color(1, 1, 1, 1);
            }
            return driver;
        }

        public static string LightTakesRowZero()
        {
            return Run(() =>
            {
                GameObject lamp = new GameObject("Lamp");
                lamp.AddComponent<Light>().color = Color.Red;
                TweenDriver driver = Colouring(lamp, 1);
                driver.percentage = 0.5f;
                driver.StepColorTo();
                Check(Near(lamp.light.color, new Color(0.5f, 0.5f, 0.5f, 1)), "grey at 0.5: " + lamp.light.color);
                Check(Near(driver.colorValues[0, 2], new Color(0.5f, 0.5f, 0.5f, 1)), "the current colour kept: " + driver.colorValues[0, 2]);
                driver.easingFunction = StoppingShort;
                driver.percentage = 1;
                driver.StepColorTo();
                Check(lamp.light.color.Equals(Color.White), "exactly white at 1: " + lamp.light.color);
            });
        }

        public static string NoColourTargetIsLeftAlone()
        {
            return Run(() =>
            {
                GameObject bare = new GameObject("Bare");
                TweenDriver driver = Colouring(bare, 1);
                driver.percentage = 1;
                driver.StepColorTo();
                Check(Near(driver.colorValues[0, 2], Color.White), "still eased: " + driver.colorValues[0, 2]);
            });
        }
    }
}
