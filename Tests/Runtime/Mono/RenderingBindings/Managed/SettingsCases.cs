using VaravEngine;

namespace RenderingScripts
{
    public static class SettingsCases
    {
        // From a start level switched to without the display, one way of changing the level.
        public static int Switch(int start, string action)
        {
            QualitySettings.SetQualityLevel(start, false);
            switch (action)
            {
                case "Set+1": QualitySettings.SetQualityLevel(start + 1); break;
                case "Set+1 no display": QualitySettings.SetQualityLevel(start + 1, false); break;
                case "Set 99": QualitySettings.SetQualityLevel(99, false); break;
                case "Set -3": QualitySettings.SetQualityLevel(-3, false); break;
                case "Increase": QualitySettings.IncreaseLevel(); break;
                case "Increase display": QualitySettings.IncreaseLevel(true); break;
                case "Decrease": QualitySettings.DecreaseLevel(); break;
                case "Decrease display": QualitySettings.DecreaseLevel(true); break;
                case "currentLevel+1": QualitySettings.currentLevel = (QualityLevel)(start + 1); break;
            }
            return QualitySettings.GetQualityLevel() * 10 + (int)QualitySettings.currentLevel;
        }

        public static string Names()
        {
            return string.Join(",", QualitySettings.names);
        }

        // Each value set, then what reads back.
        public static string Clamps()
        {
            string text = "";
            foreach (int value in new int[] { 3, 9, 0 })
            {
                QualitySettings.shadowCascades = value;
                text += "cascades " + value + ":" + QualitySettings.shadowCascades + " ";
            }
            QualitySettings.shadowProjection = (ShadowProjection)5;
            text += "projection " + (int)QualitySettings.shadowProjection + " ";
            QualitySettings.shadowDistance = -10;
            text += "distance " + QualitySettings.shadowDistance + " ";
            foreach (int value in new int[] { 20, -5, 3 })
            {
                QualitySettings.maxQueuedFrames = value;
                text += "queued " + value + ":" + QualitySettings.maxQueuedFrames + " ";
            }
            // Stored as it comes; the next change that checks the levels clamps it.
            QualitySettings.pixelLightCount = -3;
            text += "lights " + QualitySettings.pixelLightCount;
            QualitySettings.lodBias = QualitySettings.lodBias + 1;
            text += " " + QualitySettings.pixelLightCount;
            return text;
        }

        // Settings belong to the level they were written into.
        public static string PerLevel()
        {
            QualitySettings.SetQualityLevel(1, false);
            QualitySettings.shadowDistance = 77;
            QualitySettings.softVegetation = true;
            QualitySettings.blendWeights = BlendWeights.FourBones;
            QualitySettings.SetQualityLevel(2, false);
            string text = QualitySettings.shadowDistance + " " + QualitySettings.softVegetation + " " + QualitySettings.blendWeights;
            QualitySettings.SetQualityLevel(1, false);
            return text + " | " + QualitySettings.shadowDistance + " " + QualitySettings.softVegetation + " " + QualitySettings.blendWeights;
        }

        public static void SetAntiAliasing(int value) { QualitySettings.antiAliasing = value; }
        public static void SetVSyncCount(int value) { QualitySettings.vSyncCount = value; }
        public static int AntiAliasing() { return QualitySettings.antiAliasing * 10 + QualitySettings.vSyncCount; }

        public static string ColorSpaces()
        {
            return QualitySettings.desiredColorSpace + " " + QualitySettings.activeColorSpace;
        }

        public static void Fog(bool on, float start, float end, float density)
        {
            RenderSettings.fogMode = FogMode.Linear;
            RenderSettings.fogStartDistance = start;
            RenderSettings.fogEndDistance = end;
            RenderSettings.fogDensity = density;
            RenderSettings.fog = on;
        }

        public static string Stored()
        {
            RenderSettings.fogColor = new Color(1, 0.5f, 0.25f, 0.125f);
            RenderSettings.ambientLight = new Color(0.25f, 0.5f, 0.75f, 1);
            RenderSettings.haloStrength = 0.75f;
            RenderSettings.flareStrength = 2;
            RenderSettings.flareFadeSpeed = 4;
            Color fog = RenderSettings.fogColor;
            Color ambient = RenderSettings.ambientLight;
            return RenderSettings.fog + " " + RenderSettings.fogMode + " " + RenderSettings.fogStartDistance + " " + RenderSettings.fogEndDistance + " " +
                RenderSettings.fogDensity + " fog " + fog.r + " " + fog.g + " " + fog.b + " " + fog.a + " ambient " + ambient.r + " " + ambient.g + " " +
                ambient.b + " " + ambient.a + " " + RenderSettings.haloStrength + " " + RenderSettings.flareStrength + " " + RenderSettings.flareFadeSpeed;
        }

        public static string Skybox()
        {
            Material material = new Material("Shader \"Sky\" { SubShader { Pass { Color (1,1,1,1) } } }");
            RenderSettings.skybox = material;
            string text = (RenderSettings.skybox == material) + " ";
            RenderSettings.skybox = null;
            text += (RenderSettings.skybox == null) + " ";
            Material gone = new Material(material);
            RenderSettings.skybox = gone;
            Object.DestroyImmediate(gone);
            return text + (RenderSettings.skybox == null);
        }
    }
}
