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
        // A camera parameter's value: these elements, with no root around them, hold the picture's
        // address and its mode (one of the two above).
        public const string CameraUrlElement = "url";
        public const string CameraModeElement = "mode";

        // The floor-plan description, a JSON document in the configuration. One key text serves
        // every place that names the same member.
        public const string PlanKeyName = "name";
        public const string PlanKeyPlans = "plans";
        public const string PlanKeyResources = "resources";
        public const string PlanKeyResourceList = "resource list";
        public const string PlanKeyEntryKey = "key";
        public const string PlanKeyEntryValue = "value";
        public const string PlanKeyDefinitions = "definitions";
        public const string PlanKeyPlanSize = "plan size";
        public const string PlanKeyPlanImage = "plan image";
        public const string PlanKeyPlanButton = "plan button";
        public const string PlanKeyLevels = "levels";
        public const string PlanKeyStyle = "style";
        public const string PlanKeyAreas = "areas";
        public const string PlanKeyAreaImage = "area image";
        // Area flag 1 hides the area frame's own background; area flag 2 keeps the picture's.
        public const string PlanKeyAreaPlain = "no frame";
        public const string PlanKeyAreaPictureBackground = "picture background";
        public const string PlanKeyColour = "colour";
        public const string PlanKeyElements = "elements";
        public const string PlanKeyScale = "scale";
        public const string PlanKeyFactorX = "factor x";
        public const string PlanKeyFactorY = "factor y";
        public const string PlanKeyMode = "mode";
        public const string PlanKeyDefinitionReference = "definition";
        public const string PlanKeyPosition = "position";
        public const string PlanKeyStates = "states";
        public const string PlanKeyImage = "image";
        public const string PlanKeyUseColour = "use colour";
        public const string PlanKeySize = "size";
        // Also the two members of a position parameter's cell command: area number, level number.
        public const string PlanKeyX = "x";
        public const string PlanKeyY = "y";
        public const string PlanKeyWidth = "width";
        public const string PlanKeyHeight = "height";
        public const string PlanKeyRed = "red";
        public const string PlanKeyGreen = "green";
        public const string PlanKeyBlue = "blue";
        public const string PlanKeyId = "id";
        public const string PlanKeyKind = "kind";
        public const string PlanKeyForceSend = "force send";
        public const string PlanKeyLabel = "label";
        public const string PlanKeyConfiguration = "configuration";
        // Members only some kinds of definition read.
        public const string PlanKeyAccessCode = "access code";
        public const string PlanKeyDisplay = "display";
        public const string PlanKeyNumberList = "setpoints";
        public const string PlanKeyGaugeList = "gauge";
        public const string PlanKeyGaugeId = "parameter";
        public const string PlanKeyGaugeMinimum = "minimum";
        public const string PlanKeyGaugeMaximum = "maximum";
        public const string PlanKeyGaugeSegments = "segments";
        public const string PlanKeyGaugeLayout = "layout";
        public const string PlanKeyGaugeDirection = "direction";
        public const string PlanKeyGroup = "group";
        public const string PlanKeyGroupList = "group list";
        public const string PlanKeyGroupLevel = "level";
        public const string PlanKeyAddress = "address";
        // A state-label definition holds per state i the members <text prefix>i and <colour prefix>i,
        // the colour written as <colour mark>RRGGBB.
        public const string PlanStateTextPrefix = "state text ";
        public const string PlanStateColourPrefix = "state colour ";
        public const string PlanColourMark = "#";
        // The configuration text of a definition: {<settings>: {<mode>: presence or position, ...}}.
        public const string PlanKeySettings = "settings";
        public const string PlanKeyUuid = "uuid";
        public const string PlanKeyRegion = "region";
        public const string PlanKeyMinor = "minor";
        public const string PlanKeyMajor = "major";
        public const string PlanModePresence = "presence";
        public const string PlanModePosition = "position";

        // The kinds of element a definition names (twenty texts, nineteen kinds).
        public const string PlanKindSwitch = "switch";
        public const string PlanKindCodeSwitch = "code switch";
        public const string PlanKindColour = "colour light";
        public const string PlanKindSelector = "selector";
        public const string PlanKindTrigger = "trigger";
        public const string PlanKindPushButton = "push button";
        public const string PlanKindTextDisplay = "text display";
        public const string PlanKindStateDisplay = "state display";
        public const string PlanKindStateLabel = "state label";
        public const string PlanKindScene = "scene";
        public const string PlanKindAlarm = "alarm";
        public const string PlanKindLevel = "level slider";
        public const string PlanKindWeeklyProgram = "weekly program";
        public const string PlanKindCamera = "camera";
        public const string PlanKindNumber = "number";
        public const string PlanKindGauge = "gauge";
        public const string PlanKindDimmer = "dimmer";
        public const string PlanKindTwoCommands = "two commands";
        public const string PlanKindText = "text";
        public const string PlanKindLink = "link";
        // Display options: a text display shows the plain element name with this option; a number
        // with this option (any letter case) or a set-point list is a set point with its unit.
        public const string PlanDisplayPlainText = "plain";
        public const string PlanDisplaySetPoint = "setpoint";
        // Group options of a dimmer group: the dimmer widget, or two commands, whose option is the
        // kind text PlanKindTwoCommands. A group entry's switch member is keyed PlanKindSwitch.
        public const string PlanGroupDimmer = "dimmer widget";

        // A position parameter's cell report: <plan description>A<level>B<area>C, numbered from 1.
        public const string CellReportLevel = ";level:";
        public const string CellReportArea = ";area:";
        public const string CellReportClose = ";cell";
    }
}
