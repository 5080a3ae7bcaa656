using System;

namespace Fixture.High
{
    public class HighThing
    {
        // Nested: reached through HighThing, so its short name is no type of the folder.
        public class Inner { }

        public static T Make<T>() where T : class
        {
            return null;
        }
    }

    public delegate void HighHandler(int value);

    public partial class SharedName { }
}
