namespace qor.Zorva
{
    // What the client and the installation's server must agree on beyond the frame format. The
    // home-server simulator's build reads the `public const` lines of this file, so each one stays
    // on a single line with a plain literal ("\x" escapes only).
    public static class ServerLinkConstants
    {
        // Every byte of the hello payload is XORed with this.
        public const byte HelloScramble = 0x5C;
        // Between user name and password in the hello; a control character no one types in a name.
        public const string HelloSeparator = "\x1F";
        // Removed from a host text before it is split into host and port.
        public const string HostTextNoise = " ";
        public const ushort DefaultPort = 18000;

        // The login text of 1010005: A, name, B, Base64 of the second text, C.
        public const string LoginOpen = "login:";
        public const string LoginKey = ";key:";
        public const string TextClose = ";end";
        // The text of 1010016: D, first, E, second, C.
        public const string PairOpen = "pair:";
        public const string PairMiddle = ";with:";
        // The text of 1010022: F, number, G, text, H.
        public const string NumberedOpen = "entry:";
        public const string NumberedMiddle = ";text:";
        public const string NumberedClose = ";done";

        // The configuration file is an SQLite database: the plan description (JSON text, last row
        // counts), the images by name, and the other resources by name.
        public const string ConfigurationPlanTable = "plan_document";
        public const string ConfigurationPlanColumn = "json";
        public const string ConfigurationImageTable = "image";
        public const string ConfigurationResourceTable = "resource";
        public const string ConfigurationKeyColumn = "name";
        public const string ConfigurationDataColumn = "data";
        // The file the driver installs is named <configuration name><this>.
        public const string ConfigurationFileSuffix = ".config.db";

        // A camera picture's mode, as the configuration names it: still pictures fetched one after
        // another, or a Motion-JPEG stream.
        public const string VideoSnapshotMode = "snapshot";
        public const string VideoStreamMode = "mjpeg";
    }
}
