using VaravEngine;

namespace RenderingBench
{
    // A Populate that finds the last layout in the generator's cache against PopulateAlways of the
    // same text, which lays it out natively every time.
    public static class TextGeneratorBench
    {
        static TextGenerator generator;
        static TextGenerationSettings settings;
        static string text;

        public static void Prepare(int characters)
        {
            Font font = new Font("bench glyphs");
            CharacterInfo[] records = new CharacterInfo[95];
            for (int i = 0; i < records.Length; ++i)
            {
                records[i].index = 32 + i;
                records[i].uvRect = new Rect(0, 0, 0.1f, 0.1f);
                records[i].vertexRect = new Rect(0, -12, 7, 12);
                records[i].width = 7;
            }
            font.characterInfo = records;
            char[] chars = new char[characters];
            for (int i = 0; i < characters; ++i)
                chars[i] = (char)('a' + i % 26);
            text = new string(chars);
            settings.font = font;
            settings.color = new Color(1, 1, 1, 1);
            settings.wrapMode = TextWrapMode.Wrap;
            settings.extents = new Vector2(400, 400);
            generator = new TextGenerator(characters);
            generator.PopulateAlways(text, settings);
        }

        public static void Cached(int rounds)
        {
            for (int r = 0; r < rounds; r++)
                generator.Populate(text, settings);
        }

        public static void Always(int rounds)
        {
            for (int r = 0; r < rounds; r++)
                generator.PopulateAlways(text, settings);
        }
    }
}
