using System;

namespace Fixture.Low
{
    /* HighThing in a block comment is no use, */
    public class LowThing
    {
        // nor in a line comment: HighThing
        const string Name = "HighThing";
        const string Verbatim = @"a ""HighThing"" quoted";
        const char Quote = '"';

        SharedName shared;
        int Inner;

        public object Reach()
        {
            return new HighThing();
        }

        public void Listen(HighHandler handler) { }

        public object Excused()
        {
            // layer: allowed, the fixture's managed exception
            return new HighThing();
        }
    }

    public partial class SharedName { }
}
