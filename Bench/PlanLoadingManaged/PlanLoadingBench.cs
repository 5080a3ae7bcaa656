using qor.Zorva;
using VaravEngine;

namespace InteractionCases
{
    // The floor plan's loading taken apart for the host's clock: the calls before the level's
    // step, the level's step alone (its area, the area's elements and their pictures), and the rest.
    public static class PlanLoadingBench
    {
        const int LevelStep = 6;

        static qorZorvaFloorPlan component;

        static qorZorvaFloorPlanController Plan { get { return (qorZorvaFloorPlanController)component.Controller; } }

        public static string Create()
        {
            component = new GameObject("FloorPlan").AddComponent<qorZorvaFloorPlan>();
            return null;
        }

        // "database path|plan name": loads up to the level's step; "ready" when the routine stands there.
        public static string ToLevelStep(string spec)
        {
            string[] f = spec.Split('|');
            Plan.Load(null, f[0], f[1]);
            while (Plan.LoadRoutine != null && Plan.LoadRoutine.StepNumber < LevelStep)
                Plan.Step();
            return Plan.LoadRoutine != null && Plan.LoadRoutine.StepNumber == LevelStep ? "ready" : "stopped";
        }

        public static string Step()
        {
            Plan.Step();
            return null;
        }

        // The rest of the loading; the plan's description and the pictures it holds.
        public static string Finish()
        {
            int calls = 0;
            while (Plan.LoadRoutine != null && calls < 10000)
            {
                Plan.Step();
                calls++;
            }
            return Plan.PlanDescription + " " + Plan.TextureCache.Count;
        }

        // The step's parts for one picture: its rows read from the database, and the texture made
        // from them (decoded and uploaded), then destroyed again.
        static byte[] picture;

        public static string ReadPicture(string database)
        {
            picture = qorConfigurationReader.ReadRows(database, "room", true);
            return picture == null ? "0" : picture.Length.ToString();
        }

        public static string DecodePicture()
        {
            Texture2D texture = qorImageUtility.TextureFromBytes(picture);
            int width = texture.width;
            Object.DestroyImmediate(texture);
            return width.ToString();
        }

        public static string Unload()
        {
            Plan.Unload();
            return null;
        }
    }
}
