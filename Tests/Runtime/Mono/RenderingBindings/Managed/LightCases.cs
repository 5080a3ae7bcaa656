using VaravEngine;

namespace RenderingScripts
{
    public static class LightCases
    {
        public static Light NewLight(string name, LightType type, int cullingMask)
        {
            Light light = new GameObject(name).AddComponent<Light>();
            light.type = type;
            light.cullingMask = cullingMask;
            return light;
        }

        static string Names(Light[] lights)
        {
            string text = "[";
            foreach (Light light in lights)
                text += (text.Length == 1 ? "" : ",") + light.name;
            return text + "]";
        }

        // What each value reads back as, beside the value set.
        public static string Clamps()
        {
            Light light = NewLight("clamps", LightType.Spot, -1);
            string text = "";
            foreach (float value in new float[] { 12, -1, 3 })
            {
                light.intensity = value;
                text += "intensity " + value + ":" + light.intensity + " ";
            }
            foreach (float value in new float[] { -3, float.NaN, 4 })
            {
                light.range = value;
                text += "range " + value + ":" + light.range + " ";
            }
            foreach (float value in new float[] { 200, 0.5f, 45 })
            {
                light.spotAngle = value;
                text += "spot " + value + ":" + light.spotAngle + " ";
            }
            light.shadowBias = -3;
            light.shadowSoftness = 20;
            light.shadowStrength = 7;
            light.shadowSoftnessFade = -2;
            text += "shadow " + light.shadowBias + " " + light.shadowSoftness + " " + light.shadowStrength + " " + light.shadowSoftnessFade + " ";
            light.color = new Color(1, 0.5f, 0, 1);
            Color c = light.color;
            text += "color " + c.r + " " + c.g + " " + c.b + " " + c.a + " ";
            light.shadows = LightShadows.Soft;
            light.cullingMask = 0x100;
            light.alreadyLightmapped = true;
            light.cookieSize = 3;
            text += light.shadows + " " + light.cullingMask + " " + light.alreadyLightmapped + " " + light.cookieSize;
            Object.DestroyImmediate(light.gameObject);
            return text;
        }

        // Values outside 0..2 are refused before the light is looked at, and leave the mode.
        public static string RenderModes()
        {
            Light light = NewLight("modes", LightType.Point, -1);
            light.renderMode = LightRenderMode.ForceVertex;
            string text = "";
            foreach (int value in new int[] { 3, -1 })
                text += value + " " + Trace.Raises(() => light.renderMode = (LightRenderMode)value) + " " + light.renderMode + "; ";
            GameObject owner = light.gameObject;
            Object.DestroyImmediate(light);
            text += "destroyed " + Trace.Raises(() => light.renderMode = (LightRenderMode)3) + " | " +
                Trace.Raises(() => light.renderMode = LightRenderMode.ForcePixel) + " | " + Trace.Raises(() => { float f = light.range; });
            Object.DestroyImmediate(owner);
            return text;
        }

        public static string Queries()
        {
            Light first = NewLight("first", LightType.Point, 1 << 8);
            Light spot = NewLight("spot", LightType.Spot, -1);
            Light masked = NewLight("masked", LightType.Point, ~(1 << 8));
            Light second = NewLight("second", LightType.Point, -1);
            string text = "";
            foreach (int layer in new int[] { 8, 40, 264, 0, -248 })
                text += layer + Names(Light.GetLights(LightType.Point, layer)) + " ";
            text += "spot" + Names(Light.GetLights(LightType.Spot, 31)) + " ";
            text += "fresh " + (Light.GetLights(LightType.Point, 8) != Light.GetLights(LightType.Point, 8)) + " ";
            // A disabled light leaves the list.
            first.enabled = false;
            text += "disabled" + Names(Light.GetLights(LightType.Point, 8));
            foreach (Light light in new Light[] { first, spot, masked, second })
                Object.DestroyImmediate(light.gameObject);
            return text;
        }

        // The cookie and the flare are references kept by the light: gone assets and flares with no
        // native object behind them read as none.
        public static string Assets()
        {
            Light light = NewLight("assets", LightType.Spot, -1);
            Texture2D square = new Texture2D(4, 4);
            light.cookie = square;
            string text = (light.cookie == square) + " ";
            light.cookie = new Texture2D(4, 2);
            text += (light.cookie == null) + " ";
            Texture2D gone = new Texture2D(8, 8);
            light.cookie = gone;
            Object.DestroyImmediate(gone);
            text += (light.cookie == null) + " ";
            light.flare = new Flare();
            text += (light.flare == null) + " " + (light.gameObject.light == light) + " " + (new GameObject("none").light == null);
            Object.DestroyImmediate(light.gameObject);
            return text;
        }

        // The inert pairs keep nothing; the pixel light count is the quality level's, unclamped.
        public static string Statics()
        {
            Light light = NewLight("statics", LightType.Point, -1);
            light.attenuationFactor = 5;
            light.spotFalloff = 5;
            light.realtimeShadows = false;
            string text = light.attenuationFactor + " " + light.spotFalloff + " " + light.realtimeShadows + " ";
            Light.pixelLightCount = -3;
            text += Light.pixelLightCount + " " + QualitySettings.pixelLightCount;
            Object.DestroyImmediate(light.gameObject);
            return text;
        }

        public static void Apply(Light light, string setter)
        {
            switch (setter)
            {
                case "shadowBias": light.shadowBias = -3; break;
                case "shadowStrength": light.shadowStrength = 0.5f; break;
                case "shadows": light.shadows = LightShadows.Hard; break;
                case "cullingMask": light.cullingMask = 5; break;
                case "renderMode": light.renderMode = LightRenderMode.ForcePixel; break;
                case "alreadyLightmapped same": light.alreadyLightmapped = light.alreadyLightmapped; break;
                case "alreadyLightmapped changed": light.alreadyLightmapped = !light.alreadyLightmapped; break;
                case "range": light.range = 2; break;
                case "intensity": light.intensity = 2; break;
                case "color": light.color = new Color(0, 1, 0, 1); break;
                case "spotAngle": light.spotAngle = 20; break;
                case "type": light.type = LightType.Spot; break;
            }
        }

        public static Light Make() { return NewLight("cached", LightType.Point, -1); }

        // Vertex lights from a list with empty places: a null and a destroyed light take no slot.
        public static void VertexLights()
        {
            RenderSettings.ambientLight = new Color(0.4f, 0.2f, 0.8f, 1);
            Light red = NewLight("red", LightType.Directional, -1);
            red.color = new Color(1, 0, 0, 1);
            Light gone = NewLight("gone", LightType.Directional, -1);
            Object.DestroyImmediate(gone);
            Light blue = NewLight("blue", LightType.Point, -1);
            blue.color = new Color(0, 0, 1, 1);
            Graphics.SetupVertexLights(new Light[] { null, red, gone, blue });
            Object.DestroyImmediate(red.gameObject);
            Object.DestroyImmediate(blue.gameObject);
        }

        public static void NoVertexLights()
        {
            Graphics.SetupVertexLights(null);
        }
    }
}
