using System;
using System.Collections.Generic;
using qor.Varav;
using qor.Zorva;
using VaravEngine;

// The plan's layout on the screen and the construction of the level column, the area tab lists,
// the area views and the plan button.
public partial class qorZorvaFloorPlanController
{
    // The plan description the cell report starts with: the start, then per level its number, the
    // level end, its count of areas and the areas end.
    public const string DescriptionStart = "plan";
    public const string DescriptionLevelEnd = ":";
    public const string DescriptionAreasEnd = ",";
    public const string MissingImageStart = "no image named \"";
    public const string MissingImageEnd = "\" in the configuration";
    public const string UndecodedImageStart = "the picture \"";
    public const string UndecodedImageEnd = "\" of the configuration does not decode";
    // Plan image names may come with Windows separators; the database stores them with slashes.
    public const string PlanImageOld = "\\";
    public const string PlanImageNew = "/";
    public const string PlanButtonName = "PlanButton";
    public const string LevelListName = "LevelList";
    public const string AreaTabsPrefix = "Areas ";
    public const string PictureSuffix = " picture";
    public const string OpaqueShaderName = "Gui3d/Opaque";
    const int CodeLoading = 2;
    const float TabListDepth = 200f;
    const float PictureDepth = -0.1f;
    // Nearer than a page's picture (a page and its picture stand 0.1 each in front of the tab
    // list), farther than its elements (1 and more in front of the page).
    const float BarDepth = -0.5f;
    const int TopLeft = 5;
    // The share of the depth between two elements that the names of a run take in front of its last.
    const float NameSpan = 0.5f;
    // The depth an area's elements take in front of its page. The tab lists stand 200 behind the
    // plane of the status label, the cover a plan is built under and the pop-ups, and the camera 10
    // in front of that plane: elements 1 apart each went past it after the 200th, the later ones
    // drawn over the cover while the area was built and behind the camera, never drawn, once it
    // stood. Up to this many stand 1 apart; more share this depth.
    const float ElementsDepth = 150f;

    /// <summary>How far apart in depth the elements of an area of that many elements stand.</summary>
    public static float ElementDepthStep(int elements)
    {
        return elements > ElementsDepth ? ElementsDepth / elements : 1f;
    }

    /// <summary>
    /// The texture stored under the name: decoded once from the configuration database and kept in
    /// the cache until <see cref="Clear"/>. An empty name or a missing image is a failure.
    /// </summary>
    public Texture2D TextureNamed(string storedName)
    {
        return TextureNamed(storedName, false);
    }

    /// <summary>
    /// An area's picture: as <see cref="TextureNamed(string)"/>, but first decoded no larger than
    /// the area's frame shows it on the screen's longer side (the screen may turn), since a
    /// picture of the full size is most of the device memory the plan takes. Styles that share
    /// the picture still find their part of it by its own size (<see cref="ImageSize"/>).
    /// </summary>
    public Texture2D AreaPictureNamed(string storedName)
    {
        return TextureNamed(storedName, true);
    }

    // A picture the build's image step did not decode beside the frames is decoded here, on the frame.
    Texture2D TextureNamed(string storedName, bool asShown)
    {
        Texture2D texture;
        if (storedName != null && textureCache.TryGetValue(storedName, out texture))
            return texture;
        Exception failed;
        if (storedName != null && failedPictures.TryGetValue(storedName, out failed))
            throw failed;
        PictureWork work = PictureToDecode(storedName, asShown);
        work.Decode(null);
        return Uploaded(work);
    }

    /// <summary>
    /// The share of its stored size each picture the plan's styles name is kept at, worked out
    /// before any of them is decoded (<see cref="qorPlanPictures.StyleShares"/>).
    /// </summary>
    public void KeepStylePicturesAt(Dictionary<string, qorPlanPictures.StyleUse> shares)
    {
        styleShares = shares ?? new Dictionary<string, qorPlanPictures.StyleUse>();
    }

    /// <summary>The size the texture's picture was stored at, whatever size it is kept at.</summary>
    public Vector2 ImageSize(Texture2D texture)
    {
        Vector2 size;
        if (decodedSizes.TryGetValue(texture, out size))
            return size;
        return new Vector2(texture.width, texture.height);
    }

    // An area's picture covers most of the screen, and the screen-sized background and the area's
    // frame lie behind it. Drawn opaque, before every see-through surface and with its depth
    // written, it hides them from the rasteriser where it covers them; at full colour over an
    // opaque picture it shows the same pixels as when blended.
    static void DrawOpaque(qorIGui3dMaterialRenderer surface)
    {
        Shader shader = Shader.Find(OpaqueShaderName);
        MeshRenderer renderer = surface.GetGameObject().GetComponent<MeshRenderer>();
        if (shader != null && renderer != null)
            renderer.material.shader = shader;
    }

    /// <summary>Shows the style's part of the texture on the surface.</summary>
    public void PlaceTexture(qorIGui3dMaterialRenderer surface, Texture2D texture, qorZorvaFloorPlanStyle style)
    {
        Vector2 size = ImageSize(texture);
        int width = (int)size.x;
        int height = (int)size.y;
        int[] part;
        if (partOfTexture.TryGetValue(texture, out part))
        {
            // The texture holds only the part of the picture the styles show: the style's part is
            // placed in it from where it starts in the picture, wrapped as it would be there.
            qorZorvaFloorPlanStyle inPart = style.Copy();
            float startX = -(style.Position.x % width), startY = -(style.Position.y % height);
            inPart.Position = new Vector2(-(startX - part[0]), -(startY - part[1]));
            width = part[2];
            height = part[3];
            style = inPart;
        }
        surface.SetTextureScale(style.TextureScale(width, height));
        surface.SetTextureOffset(style.TextureOffset(width, height));
    }

    public void SetupLayout(Vector2 size, Texture2D background)
    {
        cell = new Vector3(-1f, -1f, -1f);
        planSize = size;
        aspect = size.x / size.y;
        Vector2 available = new Vector2(2f * aspect - levelColumnSize.x, 2f - tabBarSize.y);
        contentSize = new Vector2(2f * aspect, 2f);
        if (available.x / available.y >= aspect)
            contentSize *= 1f - levelColumnSize.x / 2f;
        else
            contentSize *= 1f - levelColumnSize.x / (2f * aspect);

        backgroundTexture = background;
        // The plan's own picture lies under the pages, and beyond them its edges go on to the
        // screen's (see ShowBackground).
        if (background != null && background != qorGui3dFactory.BackgroundTexture)
            background.wrapMode = TextureWrapMode.Clamp;
        qorGui3dAnchor camera = qorGui3dFactory.GuiCamera;
        if (camera != null && camera.GetBackground() != null)
            camera.GetBackground().GetController().GetItem().GetMaterialRenderer().SetTexture(background);

        qorGui3dScrollListWidget list = qorGui3dFactory.CreateScrollList(true);
        list.gameObject.name = LevelListName;
        levelList = list.GetController();
        levelList.GetItem().GetMaterialRenderer().SetColor(panelColor);
        levelList.SetViewSize(levelColumnSize);
        levelList.SetScrollY(true);
        if (camera != null)
            levelList.SetViewCamera(camera.GetCamera(), TopLeft, true);
        Transform listTransform = levelList.GetItem().GetTransform();
        listTransform.parent = root;
        listTransform.Translate(0f, 0f, 1f);

        ScenePlanCallback ready = layoutReady;
        if (ready != null)
            ready(this);
    }

    /// <summary>
    /// A button of the level column: its name written inside it, as the tabs have theirs, wrapped
    /// at words onto as many lines as the button holds and a word too wide cut to its width. A
    /// name hung below its button stood on the button under it, and the resident could not tell
    /// which level it named.
    /// </summary>
    public qorIGui3dButtonController CreateLevelButton(string name, Vector3 scale, Color color, Texture2D texture)
    {
        qorIGui3dButtonController button = CreateColumnButton(name, scale, color, texture);
        qorIGui3dTextRenderer text = button.GetTextRenderer();
        Vector3 size = button.GetItem().GetSize();
        float width = Mathf.Min(size.x, levelColumnSize.x) - buttonPadding;
        text.SetText(FitInside(text, name ?? string.Empty, width, size.y - buttonPadding));
        text.Apply();
        AddColumnRow(button);
        return button;
    }

    // The name on lines no wider than the width, as many as fit into the height (one at least).
    static string FitInside(qorIGui3dTextRenderer text, string name, float width, float height)
    {
        List<string> lines = new List<string>();
        string line = string.Empty;
        foreach (string word in name.Split(' '))
        {
            if (word.Length == 0)
                continue;
            string candidate = line.Length == 0 ? word : line + " " + word;
            if (text.MeasureText(candidate).x <= width)
            {
                line = candidate;
                continue;
            }
            if (line.Length > 0)
                lines.Add(line);
            line = word;
            while (line.Length > 1 && text.MeasureText(line).x > width)
                line = line.Substring(0, line.Length - 1);
        }
        if (line.Length > 0)
            lines.Add(line);
        string fitted = string.Join("\n", lines.ToArray());
        while (lines.Count > 1 && text.MeasureText(fitted).y > height)
        {
            lines.RemoveAt(lines.Count - 1);
            fitted = string.Join("\n", lines.ToArray());
        }
        return fitted;
    }

    // A text made smaller to fit its box goes down in steps of this share, to this share of its height at least.
    const float FitStep = 0.9f;
    const float LeastFitShare = 0.6f;
    const int MaxFitSteps = 8;

    /// <summary>
    /// The words inside a box (in the text's own units), wrapped at spaces and never cut within a
    /// word: at the height given when they fit so, else made smaller until they do, down to a
    /// share of it; a word too wide even then is cut to the width. A backed text keeps its backing
    /// inside the box too. The same words in the same box at the same height are left as they are.
    /// </summary>
    public static void FitWordsInto(qorIGui3dTextRenderer text, string words, float height, Vector2 box)
    {
        words = words ?? string.Empty;
        if (text.IsFitted(words, height, box))
            return;
        // The text measures in the world; the box is the element's own.
        float scale = Mathf.Max(Mathf.Abs(text.GetTransform().lossyScale.x), 1e-6f);
        // Equal texts in equal boxes fit alike: the displays of one parameter show each value the
        // same way, fitted once.
        FitKey key = new FitKey(text, words, height, box, scale);
        for (int i = 0; i < recentFits.Length; i++)
            if (recentFits[i].Key.Matches(key))
            {
                FitDone done = recentFits[i];
                text.SetTextHeight(FitHeight(height, done.Steps));
                text.SetOffset(new Vector3(done.Pad, -done.Pad, 0f));
                text.SetText(done.Fitted);
                text.Apply();
                text.KeepFitted(words, height, box, done.Steps);
                return;
            }
        // The search starts where the last words in this box ended: a display's next value (a
        // counter, a time, a message) is much like the one before and ends on the same step. Each
        // value of a display whose words took the smallest height was laid out empty and measured
        // at every height on the way down before, several times over for each.
        int start = Mathf.Min(text.FittedSteps(height, box), LastFitStep(height));
        if (start == 0 && OnOneLine(words))
        {
            // Most texts fit at their height as they are (a few words, a number): laid out once
            // and measured as they are drawn.
            float pad = text.GetBacked() ? height * qorGui3dTextRenderer.BackingPadding : 0f;
            text.SetTextHeight(height);
            text.SetOffset(new Vector3(pad, -pad, 0f));
            text.SetText(words);
            text.Apply();
            Vector3 whole = text.GetBounds().Size;
            if (whole.x <= (box.x - 2f * pad) * scale && whole.y <= (box.y - 2f * pad) * scale)
            {
                text.KeepFitted(words, height, box, 0);
                Remember(key, words, 0, pad);
                return;
            }
        }
        Fitting fit = new Fitting(text, words, height, box, scale);
        // The largest height of the steps down that the words fit at, or the last step: a text that
        // fits at a height fits at every smaller one.
        int steps = start;
        if (fit.At(steps))
        {
            while (steps > 0 && fit.At(steps - 1))
                steps--;
        }
        else
        {
            while (steps < LastFitStep(height) && !fit.At(steps + 1))
                steps++;
            if (steps < LastFitStep(height))
                steps++;
        }
        if (fit.Step != steps)
            fit.At(steps);
        string fitted = fit.Fitted;
        if (text.MeasureText(fitted).x > fit.Width * scale)
            fitted = FitInside(text, words, fit.Width * scale, fit.Tall * scale);
        text.SetOffset(new Vector3(fit.Pad, -fit.Pad, 0f));
        text.SetText(fitted);
        text.Apply();
        text.KeepFitted(words, height, box, steps);
        Remember(key, fitted, steps, fit.Pad);
    }

    // What a fitting depends on: the words, the box, the height, the text's scale in the world and
    // everything its glyphs' size comes from.
    struct FitKey
    {
        readonly string words;
        readonly float height, width, tall, scale, fontFactor;
        readonly int screenHeight;
        readonly FontStyle style;
        readonly bool backed;

        public FitKey(qorIGui3dTextRenderer text, string words, float height, Vector2 box, float scale)
        {
            this.words = words;
            this.height = height;
            width = box.x;
            tall = box.y;
            this.scale = scale;
            fontFactor = text.GetFontFactor();
            screenHeight = qorSystem.GetScreenHeight();
            style = text.GetTextStyle();
            backed = text.GetBacked();
        }

        public bool Matches(FitKey other)
        {
            return words != null && string.Equals(words, other.words) && height == other.height && width == other.width &&
                   tall == other.tall && scale == other.scale && fontFactor == other.fontFactor && screenHeight == other.screenHeight &&
                   style == other.style && backed == other.backed;
        }
    }

    struct FitDone
    {
        public FitKey Key;
        public string Fitted;
        public int Steps;
        public float Pad;
    }

    // The last few fittings, the oldest given up first.
    static readonly FitDone[] recentFits = new FitDone[8];
    static int nextFit;

    static void Remember(FitKey key, string fitted, int steps, float pad)
    {
        FitDone done = new FitDone();
        done.Key = key;
        done.Fitted = fitted;
        done.Steps = steps;
        done.Pad = pad;
        recentFits[nextFit] = done;
        nextFit = (nextFit + 1) % recentFits.Length;
    }

    // Words that wrapping at spaces would give back as they are on one line, when they fit so.
    static bool OnOneLine(string words)
    {
        return words.Length > 0 && words.IndexOf("  ", StringComparison.Ordinal) < 0 && words[0] != ' ' && words[words.Length - 1] != ' ';
    }

    // The height of a step down from the height given, as the steps multiply it.
    static float FitHeight(float height, int steps)
    {
        float h = height;
        for (int i = 0; i < steps; i++)
            h *= FitStep;
        return h;
    }

    // The last step down a text of the height may take (a height of 0 never shrinks below its share).
    static int LastFitStep(float height)
    {
        int steps = 0;
        float h = height;
        while (steps < MaxFitSteps - 1 && h * FitStep >= height * LeastFitShare && h > 0f)
        {
            h *= FitStep;
            steps++;
        }
        return steps;
    }

    // The words wrapped into the box at one step down, and whether they fit there.
    sealed class Fitting
    {
        readonly qorIGui3dTextRenderer text;
        readonly string words;
        readonly float height;
        readonly Vector2 box;
        readonly float scale;
        public int Step = -1;
        public string Fitted;
        public float Pad, Width, Tall;

        public Fitting(qorIGui3dTextRenderer text, string words, float height, Vector2 box, float scale)
        {
            this.text = text;
            this.words = words;
            this.height = height;
            this.box = box;
            this.scale = scale;
            Fitted = words;
            Width = box.x;
            Tall = box.y;
        }

        public bool At(int steps)
        {
            float h = FitHeight(height, steps);
            Step = steps;
            Pad = text.GetBacked() ? h * qorGui3dTextRenderer.BackingPadding : 0f;
            Width = box.x - 2f * Pad;
            Tall = box.y - 2f * Pad;
            text.SetTextHeight(h);
            Fitted = Wrapped(text, words, Width * scale);
            Vector3 size = text.MeasureText(Fitted);
            return size.x <= Width * scale && size.y <= Tall * scale;
        }
    }

    // The words on lines no wider than the width where they fit, each word whole.
    static string Wrapped(qorIGui3dTextRenderer text, string words, float width)
    {
        var lines = new System.Text.StringBuilder();
        string line = string.Empty;
        foreach (string word in words.Split(' '))
        {
            if (word.Length == 0)
                continue;
            string candidate = line.Length == 0 ? word : line + " " + word;
            if (line.Length == 0 || text.MeasureText(candidate).x <= width)
            {
                line = candidate;
                continue;
            }
            lines.Append(line).Append('\n');
            line = word;
        }
        return lines.Append(line).ToString();
    }

    /// <summary>The plan's own button, the column's last row; a click raises <c>PlanButtonPressed</c>.</summary>
    public qorIGui3dButtonController CreatePlanButton(string name, Vector3 scale, Color color, Texture2D texture)
    {
        qorIGui3dButtonController button = CreateColumnButton(name, scale, color, texture);
        qorIGui3dItem item = button.GetItem();
        item.GetGameObject().name = PlanButtonName;
        AddColumnRow(button);
        planButtonRow = item;
        qorGestureState state = item.GetGestureState();
        state.SetOnClick((qorSelectionManager.SelectionHandler)Delegate.Combine(state.GetOnClick(),
            new qorSelectionManager.SelectionHandler(OnPlanButton)));
        return button;
    }

    qorIGui3dButtonController CreateColumnButton(string name, Vector3 scale, Color color, Texture2D texture)
    {
        qorGui3dButtonWidget widget = qorGui3dFactory.CreateButton();
        qorIGui3dButtonController button = widget.GetController();
        qorIGui3dItem item = button.GetItem();
        Vector3 view = levelList.GetViewSize();
        Vector3 size = new Vector3(scale.x * view.x, scale.y * view.x, 0f);
        item.GetGameObject().name = name;
        qorIGui3dTextRenderer text = button.GetTextRenderer();
        text.SetText(name);
        text.SetAnchor(TextAnchor.MiddleCenter);
        text.SetTextColor(color);
        text.Apply();
        item.SetSize(size);
        text.Apply();
        qorIGui3dMaterialRenderer surface = item.GetMaterialRenderer();
        surface.SetColor(color);
        surface.SetTexture(texture);
        return button;
    }

    // The text hangs below its item: its offset is its own height downwards.
    static void HangTextBelow(qorIGui3dTextRenderer text)
    {
        // A clipped text keeps to its button's box, and below the box it would never be seen.
        text.SetUnclipped(true);
        text.Apply();
        float height = text.GetBounds().Size.y;
        text.SetOffset(new Vector3(0f, -height, 0f));
        text.Apply();
    }

    void AddColumnRow(qorIGui3dButtonController button)
    {
        qorIGui3dItem item = button.GetItem();
        Vector3 extent = levelList.GetExtent();
        levelList.AddRow(item, new Vector3(0f, extent.y, 0f), item.GetSize());
        item.GetGameObject().isStatic = true;
        levelList.Refresh();
    }

    /// <summary>The tab list of a level's areas, hidden until its level is chosen.</summary>
    public qorIGui3dTabListController CreateAreaTabs(qorIGui3dButtonController levelButton)
    {
        qorGui3dTabListWidget widget = qorGui3dFactory.CreateTabList(false);
        GameObject levelObject = levelButton.GetItem().GetGameObject();
        widget.gameObject.name = AreaTabsPrefix + levelObject.name;
        qorIGui3dTabListController tabs = widget.GetController();
        qorIGui3dItem item = tabs.GetItem();
        item.GetMaterialRenderer().SetColor(panelColor);
        tabs.SetTabSize(tabBarSize);
        Transform tabsTransform = item.GetTransform();
        tabsTransform.parent = root;
        tabsTransform.position = levelObject.transform.position;
        tabsTransform.Translate(0f, 0f, TabListDepth);
        tabs.SetSize(new Vector3(1f, 2f, 0f));
        tabs.SetPageSize(contentSize);
        item.GetMaterialRenderer().SetHidden(true);
        qorIGui3dScrollListLogic bar = tabs.GetTabBar();
        bar.GetItem().GetMaterialRenderer().SetColor(panelColor);
        bar.SetScrollX(true);
        // Before the tab list's own handler, which shows the chosen tab's page: an area is built
        // when it is first chosen.
        bar.SelectionChanged = (qorGui3dSelectionChangedHandler)Delegate.Combine(new qorGui3dSelectionChangedHandler(OnTabChosen),
                                                                                bar.SelectionChanged);
        Transform barTransform = bar.GetItem().GetTransform();
        Vector3 barPosition = barTransform.position;
        // In front of the area pictures, which a drag or a pinch can carry under the bar: the tabs
        // stay drawn over them and the bar's camera finds its tabs, not a picture, under the finger.
        barTransform.position = new Vector3(barPosition.x, barPosition.y, tabsTransform.position.z + BarDepth);

        tabs.PageChanged = (qorGui3dTabListHandler)Delegate.Combine(tabs.PageChanged, new qorGui3dTabListHandler(OnAreaChanged));
        tabs.Arrange();
        item.GetGameObject().SetActive(false);

        qorGestureState levelGestures = levelButton.GetItem().GetGestureState();
        levelGestures.SetOnClick((qorSelectionManager.SelectionHandler)Delegate.Combine(levelGestures.GetOnClick(),
            new qorSelectionManager.SelectionHandler(data => OnLevelTapped(levelObject))));
        tabsByLevel[levelObject] = tabs;
        tabsOfList[tabs] = new System.Collections.Generic.List<qorIGui3dItem>();
        tabs.PageChanged = (qorGui3dTabListHandler)Delegate.Combine(tabs.PageChanged, new qorGui3dTabListHandler(OnAreaChangedAfter));
        return tabs;
    }

    /// <summary>
    /// An area's tab: its name written inside it, the tab as tall as the bar and as wide as its
    /// name or the bar's height. Names hung below their tabs would stand on whatever the bar shows
    /// there, and a resident would not tell which tab a name belongs to.
    /// </summary>
    public qorIGui3dButtonController CreateAreaButton(qorIGui3dTabListController tabs, string name, float scale, Color color, Texture2D texture)
    {
        qorGui3dButtonWidget widget = qorGui3dFactory.CreateButton();
        qorIGui3dButtonController button = widget.GetController();
        qorIGui3dItem item = button.GetItem();
        item.GetGameObject().name = name;
        qorIGui3dTextRenderer text = button.GetTextRenderer();
        text.SetText(name);
        text.SetAnchor(TextAnchor.MiddleCenter);
        text.SetTextColor(color);
        text.Apply();
        qorIGui3dMaterialRenderer surface = item.GetMaterialRenderer();
        surface.SetColor(color);
        surface.SetTexture(texture);
        Bounds bounds = text.GetBounds();
        float barHeight = tabs.GetTabSize().y;
        Vector3 size = new Vector3(Mathf.Max(bounds.Size.x, barHeight) + buttonPadding, barHeight, 0f);
        item.SetSize(size);
        text.Apply();
        // The tab keeps its size in its slot: scaled by the bar's height over its own.
        tabs.AddTab(item, new Vector3(size.x, barHeight, 0f), 1f / barHeight);
        tabsOfList[tabs].Add(item);
        return button;
    }

    /// <summary>An area's frame with its picture and the picture's touch handling, as the tab's page.</summary>
    public qorIGui3dItem CreateAreaView(qorIGui3dTabListController tabs, qorIGui3dButtonController tab, string name, Color color,
                                        bool plain, bool pictureBackground, Texture2D texture)
    {
        qorGui3dPanelWidget frameWidget = qorGui3dFactory.CreatePanel();
        frameWidget.gameObject.name = name;
        qorIGui3dItem frame = frameWidget.GetController().GetItem();
        frame.GetMaterialRenderer().SetColor(color);
        if (plain)
            frame.GetMaterialRenderer().SetHidden(true);
        frame.SizeChanged = (qorGui3dSizeChangedHandler)Delegate.Combine(frame.SizeChanged,
            new qorGui3dSizeChangedHandler(OnAreaFrameResized));

        qorZorvaFloorPlanAreaScope area = new qorZorvaFloorPlanAreaScope();
        if (texture != null)
        {
            qorGui3dPanelWidget pictureWidget = qorGui3dFactory.CreatePanel();
            pictureWidget.gameObject.name = name + PictureSuffix;
            // The picture is no button, but it takes its touches: a drag pans it and a pinch zooms it.
            qorIGui3dItem picture = pictureWidget.GetController().GetItem();
            qorIGui3dMaterialRenderer surface = picture.GetMaterialRenderer();
            surface.SetColor(Color.White);
            surface.SetTexture(texture);
            surface.SetHidden(!pictureBackground);
            if (opaqueTextures.Contains(texture))
                DrawOpaque(surface);
            Transform pictureTransform = picture.GetTransform();
            pictureTransform.parent = frame.GetTransform();
            pictureTransform.localPosition = new Vector3(0f, 0f, PictureDepth);
            imageByFrame[frame] = picture;
            area.Picture = pictureWidget;

            qorImageManipulatorCallbacks manipulator = new qorImageManipulatorCallbacks();
            manipulator.SetTarget(picture.GetGameObject());
            qorZorvaFloorPlanImageScope scope = new qorZorvaFloorPlanImageScope(manipulator, area);
            qorGestureDetector detector = picture.GetGestureDetector();
            detector.onSelection = (qorSelectionManager.SelectionHandler)Delegate.Combine(detector.onSelection,
                new qorSelectionManager.SelectionHandler(scope.OnDrag));
            detector.onChildSelection = (qorSelectionManager.SelectionHandler)Delegate.Combine(detector.onChildSelection,
                new qorSelectionManager.SelectionHandler(scope.OnPinch));
            // The elements stand on the frame, beside the picture: the frame hands their touches to
            // the picture's manipulator, so that a drag which starts on an element pans the picture.
            // The picture's own touches reach the manipulator directly, not again through the frame.
            detector.forwardToParent = false;
            qorGestureDetector frameDetector = frame.GetGestureDetector();
            frameDetector.onChildSelection = (qorSelectionManager.SelectionHandler)Delegate.Combine(frameDetector.onChildSelection,
                new qorSelectionManager.SelectionHandler(scope.OnPinch));
            qorGestureState state = picture.GetGestureState();
            state.SetOnClick((qorSelectionManager.SelectionHandler)Delegate.Combine(state.GetOnClick(),
                new qorSelectionManager.SelectionHandler(scope.OnTap)));
            manipulator.SetOnMove((qorImageManipulatorCallbacks.MoveHandler)Delegate.Combine(manipulator.GetOnMove(),
                new qorImageManipulatorCallbacks.MoveHandler(scope.OnMoved)));
            manipulator.SetOnTransform((qorImageManipulatorCallbacks.TransformHandler)Delegate.Combine(manipulator.GetOnTransform(),
                new qorImageManipulatorCallbacks.TransformHandler(scope.OnTransformed)));
        }
        tabs.AddPage(frame, tab.GetItem());
        pageOfTab[tab.GetItem()] = frame;
        // The page is given the size and the place it is shown at, and its picture fitted, before
        // its elements stand on it: fitting or placing it afterwards moved every one of them, in
        // the frame that first shows it.
        Vector2 pageSize = tabs.GetPageSize();
        if (pageSize.x != 0f && pageSize.y != 0f)
        {
            frame.SetSize(new Vector3(pageSize.x, pageSize.y, 0f));
            qorIGui3dItem fitted;
            if (imageByFrame.TryGetValue(frame, out fitted))
                FitImage(frame, fitted);
            if (qorGui3dFactory.GuiCamera != null)
                PlaceAtRightEdge(frame);
        }
        return frame;
    }

    /// <summary>Puts an element on its area: plan units map onto the frame, x to the right, y downwards.</summary>
    public void PlaceElement(qorIGui3dItem frame, qorIGui3dButtonController button, Vector2 position, Vector2 size, float scale,
                             float factorX, float factorY, float depth)
    {
        qorIGui3dItem item = button.GetItem();
        Transform elementTransform = item.GetTransform();
        Transform frameTransform = frame.GetTransform();
        Vector3 onFrame = new Vector3(contentSize.x * position.x / planSize.x, -contentSize.y * position.y / planSize.y, depth);
        item.SetSize(new Vector3(contentSize.x * size.x / planSize.x * scale * factorX,
                                 contentSize.y * size.y / planSize.y * scale * factorY, 0f));
        // A text standing in its box (a label, a text display) keeps to it: beyond it the words
        // ran over the walls and whatever else the picture shows there.
        qorIGui3dTextRenderer words = button.GetTextRenderer();
        if (words != null && words.GetBacked() && words.GetAnchor() == TextAnchor.UpperLeft)
        {
            Vector3 box = item.GetSize();
            FitWordsInto(words, words.GetText(), words.GetTextHeight(), new Vector2(box.x, box.y));
        }
        // On an area with a picture the element stands on the picture, so that it pans and zooms
        // with it and its touches reach the picture's manipulator as a child's; it keeps the place
        // the plan gives it on the frame.
        qorIGui3dItem picture;
        if (imageByFrame.TryGetValue(frame, out picture))
        {
            Transform pictureTransform = picture.GetTransform();
            Vector3 world = frameTransform.TransformPoint(onFrame);
            elementTransform.parent = pictureTransform;
            elementTransform.localPosition = pictureTransform.InverseTransformPoint(world);
            CarriedBy(pictureTransform).Add(elementTransform);
        }
        else
        {
            elementTransform.parent = frameTransform;
            elementTransform.localPosition = onFrame;
        }
        item.GetGestureState().SetDragCancelsClick(true);
    }

    // The elements standing on each area picture.
    readonly Dictionary<Transform, List<Transform>> elementsOnPicture = new Dictionary<Transform, List<Transform>>();

    List<Transform> CarriedBy(Transform picture)
    {
        List<Transform> elements;
        if (!elementsOnPicture.TryGetValue(picture, out elements))
        {
            elements = new List<Transform>();
            elementsOnPicture[picture] = elements;
        }
        return elements;
    }

    /// <summary>
    /// Orders the drawing of an area's elements so that their surfaces can be drawn together. Each
    /// element stands at a depth of its own, and its name at the same depth would come between its
    /// surface and the next element's. Elements are taken in runs: within a run the elements keep
    /// their order and depths and come first, then their names in the same order, within the half
    /// depth in front of the run's last element. A run ends before an element that a name of the run
    /// overlaps, since drawing that name later would put it over the element instead of under it.
    /// So every pixel is drawn as before; the elements keep their depths, so touches find them as
    /// before. The names take no touches.
    /// </summary>
    public void OrderElementDrawing(List<qorIGui3dButtonController> elements)
    {
        // A page not yet shown has no extents to compare: it is ordered when it first shows.
        if (elements.Count > 0 && !elements[0].GetItem().GetGameObject().activeInHierarchy)
        {
            unorderedPages.Add(elements);
            return;
        }
        // A name that would come nearer than the camera's near plane would be cut off; a run ends
        // before an element that close.
        Camera camera = qorGui3dFactory.GuiCamera != null ? qorGui3dFactory.GuiCamera.GetCamera() : null;
        float span = NameSpan * DepthStepOf(elements);
        float nearest = camera != null ? camera.transform.position.z + camera.nearClipPlane + span : float.MinValue;
        // Each name's rectangle is measured once; a run's names are kept in a grid of cells, so that
        // an area of thousands of elements is ordered in time in proportion to them.
        NameCells names = new NameCells();
        int first = 0;
        while (first < elements.Count)
        {
            names.Clear();
            names.Add(elements[first]);
            int end = first + 1;
            while (end < elements.Count && elements[end].GetItem().GetTransform().position.z > nearest &&
                   !names.Overlap(elements[end]))
            {
                names.Add(elements[end]);
                end++;
            }
            int count = end - first;
            if (count > 1)
            {
                // The names go in order into the half depth in front of the run's last element,
                // behind the next run's first.
                float last = elements[end - 1].GetItem().GetTransform().localPosition.z;
                for (int p = 0; p < count; p++)
                {
                    qorIGui3dButtonController button = elements[first + p];
                    qorIGui3dTextRenderer text = button.GetTextRenderer();
                    if (text == null)
                        continue;
                    float depth = last - span * (p + 1) / count;
                    Vector3 offset = text.GetOffset();
                    text.SetOffset(new Vector3(offset.x, offset.y, depth - button.GetItem().GetTransform().localPosition.z));
                    text.Apply();
                }
            }
            first = end;
        }
    }

    // How far apart the elements stand, from the first two: the names of a run keep within that.
    static float DepthStepOf(List<qorIGui3dButtonController> elements)
    {
        if (elements.Count < 2)
            return 1f;
        float step = elements[0].GetItem().GetTransform().position.z - elements[1].GetItem().GetTransform().position.z;
        return step > 0f && step < 1f ? step : 1f;
    }

    // The name rectangles of a run of elements, by the cells of a fixed grid on the screen plane
    // they cover; a rectangle larger than many cells is kept apart and compared with every candidate.
    sealed class NameCells
    {
        const float Cell = 0.1f;
        const int MostCells = 64;
        readonly Dictionary<long, List<int>> byCell = new Dictionary<long, List<int>>();
        readonly List<Vector3> mins = new List<Vector3>();
        readonly List<Vector3> maxs = new List<Vector3>();
        readonly List<int> large = new List<int>();

        public void Clear()
        {
            byCell.Clear();
            mins.Clear();
            maxs.Clear();
            large.Clear();
        }

        static int CellOf(float v)
        {
            return (int)System.Math.Floor(v / Cell);
        }

        static long Key(int x, int y)
        {
            return ((long)x << 32) ^ (uint)y;
        }

        public void Add(qorIGui3dButtonController button)
        {
            Vector3 min, max;
            if (!NameExtent(button, out min, out max))
                return;
            int index = mins.Count;
            mins.Add(min);
            maxs.Add(max);
            int x0 = CellOf(min.x), x1 = CellOf(max.x), y0 = CellOf(min.y), y1 = CellOf(max.y);
            if ((long)(x1 - x0 + 1) * (y1 - y0 + 1) > MostCells)
            {
                large.Add(index);
                return;
            }
            for (int x = x0; x <= x1; x++)
                for (int y = y0; y <= y1; y++)
                {
                    List<int> list;
                    if (!byCell.TryGetValue(Key(x, y), out list))
                    {
                        list = new List<int>();
                        byCell[Key(x, y)] = list;
                    }
                    list.Add(index);
                }
        }

        // Whether a name of the run overlaps anything the candidate draws.
        public bool Overlap(qorIGui3dButtonController candidate)
        {
            Vector3 min, max;
            if (mins.Count == 0 || !DrawnExtent(candidate, out min, out max))
                return false;
            foreach (int k in large)
                if (Meets(k, min, max))
                    return true;
            int x0 = CellOf(min.x), x1 = CellOf(max.x), y0 = CellOf(min.y), y1 = CellOf(max.y);
            if ((long)(x1 - x0 + 1) * (y1 - y0 + 1) > MostCells)
            {
                for (int k = 0; k < mins.Count; k++)
                    if (Meets(k, min, max))
                        return true;
                return false;
            }
            for (int x = x0; x <= x1; x++)
                for (int y = y0; y <= y1; y++)
                {
                    List<int> list;
                    if (byCell.TryGetValue(Key(x, y), out list))
                        foreach (int k in list)
                            if (Meets(k, min, max))
                                return true;
                }
            return false;
        }

        bool Meets(int k, Vector3 min, Vector3 max)
        {
            Vector3 textMin = mins[k], textMax = maxs[k];
            return textMin.x <= max.x && min.x <= textMax.x && textMin.y <= max.y && min.y <= textMax.y;
        }
    }

    // The pages whose elements wait to be ordered until they show.
    readonly List<List<qorIGui3dButtonController>> unorderedPages = new List<List<qorIGui3dButtonController>>();

    void OrderShownPages()
    {
        for (int i = unorderedPages.Count - 1; i >= 0; i--)
        {
            List<qorIGui3dButtonController> elements = unorderedPages[i];
            if (!elements[0].GetItem().GetGameObject().activeInHierarchy)
                continue;
            unorderedPages.RemoveAt(i);
            OrderElementDrawing(elements);
        }
    }

    // A name's rectangle on the screen plane, widened by its height on every side: a value shown
    // later may make it longer.
    static bool NameExtent(qorIGui3dButtonController button, out Vector3 min, out Vector3 max)
    {
        min = max = Vector3.Zero;
        qorIGui3dTextRenderer text = button.GetTextRenderer();
        MeshRenderer drawn = text != null ? text.GetTransform().GetComponent<MeshRenderer>() : null;
        if (drawn == null || !drawn.enabled)
            return false;
        // An empty text has no extent (and its bounds would stand at the origin).
        Bounds b = drawn.bounds;
        if (b.Size.x <= 0f && b.Size.y <= 0f)
            return false;
        float margin = b.Size.y;
        min = b.MinCorner - new Vector3(margin, margin, 0f);
        max = b.MaxCorner + new Vector3(margin, margin, 0f);
        return true;
    }

    // Everything an element draws but its name: its box and every other shown renderer below it.
    static bool DrawnExtent(qorIGui3dButtonController button, out Vector3 min, out Vector3 max)
    {
        qorIGui3dItem item = button.GetItem();
        Vector3 at = item.GetTransform().position;
        Vector3 size = item.GetSize();
        min = new Vector3(at.x, at.y - size.y, 0f);
        max = new Vector3(at.x + size.x, at.y, 0f);
        qorIGui3dTextRenderer text = button.GetTextRenderer();
        GameObject name = text != null ? text.GetTransform().gameObject : null;
        // Hidden pop-ups open in front of the whole plan, away from this order.
        foreach (Renderer drawn in item.GetGameObject().GetComponentsDownwards<Renderer>(false))
        {
            if (!drawn.enabled || (name != null && drawn.gameObject == name))
                continue;
            Bounds b = drawn.bounds;
            if (b.Size.x <= 0f && b.Size.y <= 0f)
                continue;
            min = new Vector3(System.Math.Min(min.x, b.MinCorner.x), System.Math.Min(min.y, b.MinCorner.y), 0f);
            max = new Vector3(System.Math.Max(max.x, b.MaxCorner.x), System.Math.Max(max.y, b.MaxCorner.y), 0f);
        }
        return true;
    }
}
