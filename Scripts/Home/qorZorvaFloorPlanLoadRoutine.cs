using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using qor;
using qor.Zorva;
using VaravEngine;

/// <summary>
/// Builds a floor plan one step per call: the description, the plan, the resource table, the
/// definitions and the layout, then the images of every level's and area's style, the areas'
/// pictures and the looks' pictures, then the levels, their areas and their elements, one level a
/// call or less where a level takes longer than the time budget of a call
/// (<see cref="BuildBudgetMilliseconds"/>), and the finish: a plan of L small levels takes L + 6
/// calls, a large one as many as its build needs, so that no frame waits for the whole plan. The
/// pictures (the plan's own one too) are decoded on a thread beside the calls, which make only
/// their textures: a call waits for a picture no longer than its budget, and one that made nothing
/// for it is not one of the build's (<see cref="PictureWaits"/>). Of the areas, as many tabs as a bar shows at once are
/// made with their levels (the others as the bar is scrolled near them, or a cell needs them), and
/// the frame, picture and elements of the first level's first area only, the one shown first: the
/// plan is shown (<c>PlanReady</c>) as soon as it is built, the other levels made in the calls after.
/// Every other area is built when it is first to be shown (<see cref="BuildArea"/>), under the same
/// budget a call, so that a frame's work and the plan's memory follow what is shown, not the whole
/// plan. Each step is guarded: a
/// failure is logged, ends loading where it stands and hides what was built (the controller's
/// opener closes the plan and shows what it can instead); every image a style or an area names is
/// found before anything is built, so that a plan which fails does so before it shows.
/// </summary>
public class qorZorvaFloorPlanLoadRoutine : IEnumerator
{
    const int CodeLoading = 2;
    const string LogPrefix = "floor plan: loading ends: ";
    const string NoDescriptionText = "the configuration holds no plan description";
    const string NoPlanText = "no plan named ";
    const string RepeatedDefinitionText = "a definition id is repeated: ";
    const string LevelsNotListText = "the levels are not a list in plan ";
    const string ImageNotInTableText = "a style names an image that no resource names: ";
    const string BadPlanSizeText = "the plan size is not positive in plan ";
    const string Quote = "\"";

    readonly qorZorvaFloorPlanController controller;
    int step = 1;
    bool finished;
    JSONNode root;
    JSONNode plans;
    JSONNode plan;
    readonly Dictionary<string, string> resourceTable = new Dictionary<string, string>();
    readonly Dictionary<string, JSONNode> definitions = new Dictionary<string, JSONNode>();
    JSONNode planButtonStyle;
    List<JSONNode> levels = new List<JSONNode>();
    int levelIndex;
    // Where the build of the levels stands: the level's tabs and areas, and the next area's tab.
    // Of the areas only the first level's first is built with the plan; the others when first shown.
    qorIGui3dTabListController levelTabs;
    List<JSONNode> levelAreas;
    int areaIndex;
    qorZorvaFloorPlanArea firstArea;
    // The images the build will take, in the order it takes them (a picture of an area is decoded
    // at its shown size, any other image as stored), and how many of them are decoded.
    readonly List<KeyValuePair<string, bool>> images = new List<KeyValuePair<string, bool>>();
    int imagesDecoded = -1;
    // Of the images, those a style of a level, an area or the plan button or an area names (the
    // first); the others are the looks' pictures.
    int imagesNeeded;
    // The plan's own picture and the images, decoded beside the frames.
    qorZorvaFloorPlanController.PictureDecoding planPicture;
    qorZorvaFloorPlanController.PictureDecoding decoding;
    Vector2 planSize;
    string planImage;
    int pictureWaits;
    bool shown;

    // More tabs than any bar shows at once, each at least as wide as the bar is high: the tabs a
    // level makes with the plan. Its other tabs are made as the bar is scrolled near them.
    const int FirstTabs = 65;

    public const string BuildBudgetVariable = "VARAV_PLAN_BUILD_MS";
    public const int DefaultBuildBudgetMilliseconds = 8;
    static int buildBudgetMilliseconds = BudgetSetting();

    /// <summary>
    /// How long one call may build levels, areas and elements before the frame goes on; at least one
    /// of them is built a call. The environment variable VARAV_PLAN_BUILD_MS sets it.
    /// </summary>
    public static int BuildBudgetMilliseconds
    {
        get { return buildBudgetMilliseconds; }
        set { buildBudgetMilliseconds = value; }
    }

    static int BudgetSetting()
    {
        return qorSettings.Number(BuildBudgetVariable);
    }

    /// <summary>Whether the levels, areas and elements are being built.</summary>
    public bool Building { get { return step >= 7 && !finished; } }

    /// <summary>Whether the plan is shown: its first area is built, the rest may still be building.</summary>
    public bool Shown { get { return shown; } }

    /// <summary>The share of the elements of the area shown first built so far, 0 to 1; 1 once it is built.</summary>
    public float Progress
    {
        get { return firstArea != null ? firstArea.Progress : (step > 6 ? 1f : 0f); }
    }

    public qorZorvaFloorPlanLoadRoutine(qorZorvaFloorPlanController controller)
    {
        this.controller = controller;
    }

    public object Current { get { return null; } }
    public int StepNumber { get { return step; } }
    public Dictionary<string, string> ResourceTable { get { return resourceTable; } }
    public Dictionary<string, JSONNode> Definitions { get { return definitions; } }
    /// <summary>The area shown first, which the routine builds itself; none before its tab is made.</summary>
    public qorZorvaFloorPlanArea FirstArea { get { return firstArea; } }

    public void Dispose()
    {
        finished = true;
    }

    public void Reset()
    {
        throw new qorZorvaException(11, "a loading routine cannot start again");
    }

    public bool MoveNext()
    {
        if (finished)
            return false;
        try
        {
            bool more = RunStep();
            if (!more)
                finished = true;
            return more;
        }
        catch (Exception e)
        {
            finished = true;
            // The plan's own failures say what went wrong; anything else keeps its whole story.
            qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
            // Nothing of the plan stays on the screen, shown or not: the first level's tabs were
            // switched on as they were built, and a plan that showed lacks what came after.
            controller.BuildFailed();
            return false;
        }
    }

    static qorZorvaException Failure(string message)
    {
        return new qorZorvaException(CodeLoading, message);
    }

    bool RunStep()
    {
        switch (step)
        {
            case 1:
                ReadDescription();
                break;
            case 2:
                SelectPlan();
                break;
            case 3:
                BuildResourceTable();
                break;
            case 4:
                CollectDefinitions();
                break;
            case 5:
                if (!LayOut())
                    return true;
                break;
            case 6:
                if (!DecodeImagesForAWhile())
                    return true;
                controller.PlanDescription = Description();
                levelIndex = 0;
                step = 7;
                return BuildForAWhile();
            default:
                return BuildForAWhile();
        }
        step++;
        return true;
    }

    void ReadDescription()
    {
        string text = qorConfigurationReader.ReadText(controller.DatabasePath);
        JSONNode parsed = null;
        if (!string.IsNullOrEmpty(text))
            parsed = JSONText.Parse(text);
        if (JSONNode.Equal(parsed, null) || !(parsed is JSONObjectNode))
            throw Failure(NoDescriptionText);
        root = parsed;
    }

    void SelectPlan()
    {
        plans = qorZorvaPlanReading.Member(root, ServerLinkConstants.PlanKeyPlans);
        foreach (JSONNode candidate in qorZorvaPlanReading.Entries(plans))
        {
            string name = qorZorvaPlanReading.Text(candidate, ServerLinkConstants.PlanKeyName);
            if (name.Length > 0 && name == controller.PlanName)
            {
                plan = candidate;
                return;
            }
        }
        throw Failure(NoPlanText + Quote + controller.PlanName + qorZorvaFloorPlanController.MissingImageEnd);
    }

    void BuildResourceTable()
    {
        JSONNode resources = qorZorvaPlanReading.Member(root, ServerLinkConstants.PlanKeyResources);
        foreach (JSONNode entry in qorZorvaPlanReading.List(resources, ServerLinkConstants.PlanKeyResourceList))
        {
            string key = qorZorvaPlanReading.Text(entry, ServerLinkConstants.PlanKeyEntryKey);
            if (key.Length > 0 && !resourceTable.ContainsKey(key))
                resourceTable[key] = qorZorvaPlanReading.Text(entry, ServerLinkConstants.PlanKeyEntryValue);
        }
        foreach (JSONNode level in qorZorvaPlanReading.List(plan, ServerLinkConstants.PlanKeyLevels))
        {
            foreach (JSONNode area in qorZorvaPlanReading.List(level, ServerLinkConstants.PlanKeyAreas))
            {
                string image = qorZorvaPlanReading.Text(area, ServerLinkConstants.PlanKeyAreaImage);
                // The area's picture is stored under its name without the two-character prefix.
                if (image.Length > 0 && !resourceTable.ContainsKey(image))
                    resourceTable[image] = image.Length > 2 ? image.Substring(2) : "";
            }
        }
    }

    void CollectDefinitions()
    {
        foreach (JSONNode definition in qorZorvaPlanReading.List(root, ServerLinkConstants.PlanKeyDefinitions))
        {
            string id = qorZorvaPlanReading.Text(definition, ServerLinkConstants.PlanKeyId);
            if (definitions.ContainsKey(id))
                throw Failure(RepeatedDefinitionText + Quote + id + Quote);
            definitions[id] = definition;
        }
    }

    // The plan's size and its own picture, decoded beside the frames: true once the layout is set
    // up, false while the picture is still decoding when the call's budget is spent.
    bool LayOut()
    {
        if (planPicture == null)
        {
            // Before any picture is decoded: each is kept at the size the plan's check weighed it at.
            qorPlanPictures.ScreenSide = Mathf.Max(Screen.width, Screen.height);
            controller.KeepStylePicturesAt(qorPlanPictures.StyleShares(root, plan, resourceTable));
            JSONNode size = qorZorvaPlanReading.Member(plan, ServerLinkConstants.PlanKeyPlanSize);
            int width = qorZorvaPlanReading.Integer(size, ServerLinkConstants.PlanKeyWidth);
            int height = qorZorvaPlanReading.Integer(size, ServerLinkConstants.PlanKeyHeight);
            // Every position and size on the plan is divided by these.
            if (width <= 0 || height <= 0)
                throw Failure(BadPlanSizeText + Quote + controller.PlanName + Quote);
            planSize = new Vector2(width, height);
            planImage = qorZorvaPlanReading.Text(plan, ServerLinkConstants.PlanKeyPlanImage);
            if (planImage.Length > 0)
                planImage = planImage.Replace(qorZorvaFloorPlanController.PlanImageOld, qorZorvaFloorPlanController.PlanImageNew);
            var works = new List<qorZorvaFloorPlanController.PictureWork>();
            if (planImage.Length > 0 && !controller.HasTexture(planImage))
                works.Add(controller.PictureToDecode(planImage, false));
            planPicture = controller.DecodeBeside(works);
        }
        Texture2D texture = qorGui3dFactory.BackgroundTexture;
        if (planImage.Length > 0)
        {
            if (planPicture.Works.Count > 0 && !planPicture.WaitFor(0, buildBudgetMilliseconds))
            {
                pictureWaits++;
                return false;
            }
            texture = planPicture.Works.Count > 0 ? controller.Uploaded(planPicture.Works[0]) : controller.TextureNamed(planImage);
        }
        controller.SetupLayout(planSize, texture);
        planButtonStyle = qorZorvaPlanReading.Member(plan, ServerLinkConstants.PlanKeyPlanButton);
        JSONNode levelsNode = qorZorvaPlanReading.Member(plan, ServerLinkConstants.PlanKeyLevels);
        if (levelsNode != null && !(levelsNode is JSONListNode))
            throw Failure(LevelsNotListText + Quote + controller.PlanName + Quote);
        levels = qorZorvaPlanReading.Entries(levelsNode);
        return true;
    }

    // The images every level's and area's style names and the areas' pictures, each once, in the
    // order the build takes them, then every other picture a style shows (the elements' looks):
    // decoded beside the frames, in that order, and as many of their textures made as the budget
    // allows, the call waiting for the next picture within it. True once every one is. A name no
    // resource holds, or a picture of the first kind that does not decode, ends loading here,
    // before anything is built; a look's picture that does not decode fails the look as it is built.
    bool DecodeImagesForAWhile()
    {
        if (imagesDecoded < 0)
        {
            HashSet<string> seen = new HashSet<string>();
            foreach (JSONNode level in levels)
            {
                Want(seen, StoredName(StyleImage(level)), false);
                foreach (JSONNode area in qorZorvaPlanReading.List(level, ServerLinkConstants.PlanKeyAreas))
                {
                    Want(seen, StoredName(StyleImage(area)), false);
                    string image = qorZorvaPlanReading.Text(area, ServerLinkConstants.PlanKeyAreaImage);
                    string stored;
                    if (image.Length > 0 && resourceTable.TryGetValue(image, out stored) && stored.Length > 0)
                        Want(seen, stored, true);
                }
            }
            if (planButtonStyle != null)
                Want(seen, StoredName(qorZorvaFloorPlanStyle.Read(planButtonStyle).Image), false);
            imagesNeeded = images.Count;
            foreach (string stored in controller.StylePictureNames)
                Want(seen, stored, false);
            var works = new List<qorZorvaFloorPlanController.PictureWork>();
            foreach (KeyValuePair<string, bool> image in images)
                works.Add(controller.HasTexture(image.Key) ? null : controller.PictureToDecode(image.Key, image.Value));
            decoding = controller.DecodeBeside(works);
            imagesDecoded = 0;
        }
        Stopwatch watch = Stopwatch.StartNew();
        bool made = false;
        while (imagesDecoded < images.Count)
        {
            qorZorvaFloorPlanController.PictureWork work = decoding.Works[imagesDecoded];
            if (work != null)
            {
                long left = Math.Max(0L, buildBudgetMilliseconds - watch.ElapsedMilliseconds);
                if (!decoding.WaitFor(imagesDecoded, (int)Math.Min(int.MaxValue, left)))
                {
                    if (!made)
                        pictureWaits++;
                    return false;
                }
                if (imagesDecoded < imagesNeeded)
                    controller.Uploaded(work);
                else
                {
                    try
                    {
                        controller.Uploaded(work);
                    }
                    catch (Exception)
                    {
                        // Kept: the look that shows it fails with it as it is built.
                    }
                }
                made = true;
            }
            else if (imagesDecoded < imagesNeeded)
            {
                controller.TextureNamed(images[imagesDecoded].Key);
                made = true;
            }
            imagesDecoded++;
            if (made && watch.ElapsedMilliseconds >= buildBudgetMilliseconds)
                break;
        }
        return imagesDecoded >= images.Count;
    }

    /// <summary>
    /// The calls that found the plan's next picture still being decoded and made nothing: a build's
    /// calls are its pieces and these.
    /// </summary>
    public int PictureWaits { get { return pictureWaits; } }

    static string StyleImage(JSONNode node)
    {
        return qorZorvaFloorPlanStyle.Read(qorZorvaPlanReading.Member(node, ServerLinkConstants.PlanKeyStyle)).Image;
    }

    void Want(HashSet<string> seen, string stored, bool picture)
    {
        if (seen.Add(stored))
            images.Add(new KeyValuePair<string, bool>(stored, picture));
    }

    // The plan's description for the cell reports, whole from the start: a cell picked while later
    // levels are still being built names every level.
    string Description()
    {
        string text = qorZorvaFloorPlanController.DescriptionStart;
        for (int i = 0; i < levels.Count; i++)
            text += (i + 1).ToString(CultureInfo.InvariantCulture) + qorZorvaFloorPlanController.DescriptionLevelEnd +
                    qorZorvaPlanReading.List(levels[i], ServerLinkConstants.PlanKeyAreas).Count.ToString(CultureInfo.InvariantCulture) +
                    qorZorvaFloorPlanController.DescriptionAreasEnd;
        return text;
    }

    /// <summary>The stored name of a style's image; an image that no resource names ends loading.</summary>
    string StoredName(string image)
    {
        string stored;
        if (!resourceTable.TryGetValue(image, out stored))
            throw Failure(ImageNotInTableText + Quote + image + Quote);
        return stored;
    }

    // Builds what comes next until a level is done or the budget is spent, at least one piece:
    // false once finished. A level that fits the budget takes a call of its own, as a small plan
    // always did; a larger one goes on in the next calls where it stands.
    bool BuildForAWhile()
    {
        Stopwatch watch = Stopwatch.StartNew();
        int level = levelIndex;
        do
        {
            if (!BuildNext())
            {
                Finish();
                return false;
            }
            if (!shown && ShownAreaBuilt())
            {
                shown = true;
                controller.ShowPlan();
            }
        } while (levelIndex == level && watch.ElapsedMilliseconds < buildBudgetMilliseconds);
        if (firstArea != null)
            HoldUnfinished(firstArea);
        return true;
    }

    // An element left part-built at the end of a call waits unseen for the calls after.
    void HoldUnfinished(qorZorvaFloorPlanArea area)
    {
        if (area.Building != null)
            controller.HoldElement(area.Building.Build, area.Frame);
    }

    /// <summary>
    /// Whether the build has come past the cell, once the plan shows: its level is built, or its
    /// tab is one of those made with it. A cell the plan lacks never is.
    /// </summary>
    public bool CellBuilt(int area, int level)
    {
        if (!shown || area < 0 || level < 0)
            return false;
        if (level < levelIndex)
            return true;
        return level == levelIndex && levelAreas != null && area < Math.Min(areaIndex, FirstTabs);
    }

    // The area the plan shows first, the first level's first, is built (or there is none).
    bool ShownAreaBuilt()
    {
        return levelIndex > 0 || (firstArea != null && firstArea.Built);
    }

    // One piece of the build: a level's button and tabs, an area's tab, an element of the area shown
    // first, or a level's end. False when every level is built.
    bool BuildNext()
    {
        if (firstArea != null && !firstArea.Built)
        {
            BuildAreaPiece(firstArea);
            return true;
        }
        if (levelAreas != null)
        {
            if (areaIndex < levelAreas.Count)
            {
                if (areaIndex < FirstTabs)
                    CreateTab(levelTabs, levelAreas[areaIndex], levelIndex, areaIndex);
                RegisterSettings(levelAreas[areaIndex]);
                areaIndex++;
            }
            else
            {
                controller.LevelBuilt(new qorZorvaFloorPlanLevelTabs(levelTabs, levelAreas, levelIndex, Math.Min(levelAreas.Count, FirstTabs)));
                levelAreas = null;
                levelTabs = null;
                levelIndex++;
            }
            return true;
        }
        if (levelIndex >= levels.Count)
            return false;
        BeginLevel(levels[levelIndex]);
        return true;
    }

    void BeginLevel(JSONNode level)
    {
        string name = qorZorvaPlanReading.Text(level, ServerLinkConstants.PlanKeyName);
        qorZorvaFloorPlanStyle style = qorZorvaFloorPlanStyle.Read(qorZorvaPlanReading.Member(level, ServerLinkConstants.PlanKeyStyle));
        Texture2D texture = controller.TextureNamed(StoredName(style.Image));
        qorIGui3dButtonController levelButton = controller.CreateLevelButton(name, new Vector3(style.Scale, style.Scale, 0f), style.Color, texture);
        controller.PlaceTexture(levelButton.GetItem().GetMaterialRenderer(), texture, style);
        levelTabs = controller.CreateAreaTabs(levelButton);
        // The first cell is the one shown when the plan is ready: its objects are switched on as
        // they are built, within the budget, not all at once in the frame that shows them.
        if (levelIndex == 0)
            levelTabs.GetItem().GetGameObject().SetActive(true);
        levelAreas = qorZorvaPlanReading.List(level, ServerLinkConstants.PlanKeyAreas);
        areaIndex = 0;
    }

    // What the area's elements' definitions set up beside their widgets (the cell reports'
    // parameters, the beacons ranged), for every area of the plan, so that these do not wait for
    // the area to show or for its tab.
    void RegisterSettings(JSONNode area)
    {
        foreach (JSONNode element in qorZorvaPlanReading.List(area, ServerLinkConstants.PlanKeyElements))
        {
            JSONNode definition;
            if (definitions.TryGetValue(qorZorvaPlanReading.Text(element, ServerLinkConstants.PlanKeyDefinitionReference), out definition))
                controller.RegisterSettings(definition);
        }
    }

    /// <summary>Makes the next tab of a level whose tabs are not all made.</summary>
    public void MakeTab(qorZorvaFloorPlanLevelTabs pending)
    {
        if (pending.Done)
            return;
        int index = pending.Next++;
        CreateTab(pending.Tabs, pending.Areas[index], pending.Level, index);
    }

    // An area's tab. The first level's first area is begun at once: it is the one shown first.
    void CreateTab(qorIGui3dTabListController tabs, JSONNode area, int level, int index)
    {
        string name = qorZorvaPlanReading.Text(area, ServerLinkConstants.PlanKeyName);
        qorZorvaFloorPlanStyle style = qorZorvaFloorPlanStyle.Read(qorZorvaPlanReading.Member(area, ServerLinkConstants.PlanKeyStyle));
        Texture2D tabTexture = controller.TextureNamed(StoredName(style.Image));
        qorIGui3dButtonController tab = controller.CreateAreaButton(tabs, name, style.Scale, style.Color, tabTexture);
        controller.PlaceTexture(tab.GetItem().GetMaterialRenderer(), tabTexture, style);
        qorZorvaFloorPlanArea built = new qorZorvaFloorPlanArea(area, tabs, tab, level, index);
        controller.AddArea(built);
        if (level == 0 && index == 0)
        {
            firstArea = built;
            BeginFrame(built);
            built.Frame.GetGameObject().SetActive(true);
        }
    }

    /// <summary>
    /// Builds the area's frame, picture and elements as far as the budget allows from the watch's
    /// start, at least one piece; true once the area is built. The frame is made at the first call,
    /// among its tab list's pages and hidden, as every page is until its tab is chosen.
    /// </summary>
    public bool BuildArea(qorZorvaFloorPlanArea area, Stopwatch watch)
    {
        if (area.Frame == null)
            BeginFrame(area);
        else if (area.Elements == null)
            BeginElements(area);
        while (!area.Built)
        {
            BuildAreaPiece(area);
            if (watch.ElapsedMilliseconds >= buildBudgetMilliseconds)
                break;
        }
        HoldUnfinished(area);
        return area.Built;
    }

    void BeginFrame(qorZorvaFloorPlanArea area)
    {
        JSONNode description = area.Description;
        string name = qorZorvaPlanReading.Text(description, ServerLinkConstants.PlanKeyName);
        string image = qorZorvaPlanReading.Text(description, ServerLinkConstants.PlanKeyAreaImage);
        bool plain = qorZorvaPlanReading.Boolean(description, ServerLinkConstants.PlanKeyAreaPlain);
        bool pictureBackground = qorZorvaPlanReading.Boolean(description, ServerLinkConstants.PlanKeyAreaPictureBackground);
        Color color = qorZorvaFloorPlanStyle.ReadColor(qorZorvaPlanReading.Member(description, ServerLinkConstants.PlanKeyColour));
        Texture2D picture = null;
        string stored;
        if (image.Length > 0 && resourceTable.TryGetValue(image, out stored) && stored.Length > 0)
        {
            picture = controller.AreaPictureNamed(stored);
            picture.wrapMode = TextureWrapMode.Clamp;
        }
        area.Frame = controller.CreateAreaView(area.Tabs, area.Tab, name, color, plain, pictureBackground, picture);
        controller.AddAreaFrame(area);
        BeginElements(area);
    }

    // The elements of an area begun, or of one whose elements were given back, from the first.
    void BeginElements(qorZorvaFloorPlanArea area)
    {
        area.Depth = -1f;
        area.Placed = new List<qorIGui3dButtonController>();
        area.Elements = qorZorvaPlanReading.List(area.Description, ServerLinkConstants.PlanKeyElements);
        area.DepthStep = qorZorvaFloorPlanController.ElementDepthStep(area.Elements.Count);
        area.Next = 0;
        area.ElementCount = 0;
        area.Weight = 0;
        area.Built = false;
        area.Building = null;
    }

    /// <summary>A developer's line as each area's build ends: its name, and the frame.</summary>
    public const string AreaBuiltLog = "floor plan: area built \"";
    public const string AreaBuiltFrame = "\" at frame ";

    // What the plan check reads of the plan to weigh what its elements draw.
    qorConfigurationCheck.PlanMeasure measure;

    qorConfigurationCheck.PlanMeasure Measure
    {
        get { return measure ?? (measure = new qorConfigurationCheck.PlanMeasure(root, plan)); }
    }

    /// <summary>What the area's elements build and draw, in the plan check's parts of a switch, as it weighs them.</summary>
    public long AreaWeight(qorZorvaFloorPlanArea area)
    {
        long weight = 0;
        var pictures = new qorConfigurationCheck.AreaPictures();
        foreach (JSONNode element in qorZorvaPlanReading.List(area.Description, ServerLinkConstants.PlanKeyElements))
        {
            JSONNode definition;
            if (definitions.TryGetValue(qorZorvaPlanReading.Text(element, ServerLinkConstants.PlanKeyDefinitionReference), out definition))
                weight += qorConfigurationCheck.ElementWeight(definition, element, Measure) + pictures.Add(element, Measure);
        }
        return weight;
    }

    // An element of the area, or once they are all built the order of their drawing.
    void BuildAreaPiece(qorZorvaFloorPlanArea area)
    {
        qorZorvaFloorPlanArea.ElementInBuild building = area.Building;
        if (building != null)
        {
            controller.ContinueElement(building.Build);
            if (building.Build.Done)
                PlaceElement(area, building);
            return;
        }
        if (area.Next < area.Elements.Count)
        {
            BuildElement(area, area.Elements[area.Next++]);
            return;
        }
        // The placed elements are kept listed: they are what the area gives back.
        controller.OrderElementDrawing(area.Placed);
        area.Elements = null;
        area.Built = true;
        // Its pictures too, each once, as the check weighed them.
        area.Weight = AreaWeight(area);
        qorDebugLog.Line(AreaBuiltLog + qorZorvaPlanReading.Text(area.Description, ServerLinkConstants.PlanKeyName) + AreaBuiltFrame +
                         VaravEngine.Time.frameCount.ToString(System.Globalization.CultureInfo.InvariantCulture));
    }

    void BuildElement(qorZorvaFloorPlanArea area, JSONNode element)
    {
        string elementName = qorZorvaPlanReading.Text(element, ServerLinkConstants.PlanKeyName);
        float scale = qorZorvaPlanReading.Float(element, ServerLinkConstants.PlanKeyScale);
        float factorX = qorZorvaPlanReading.Float(element, ServerLinkConstants.PlanKeyFactorX);
        float factorY = qorZorvaPlanReading.Float(element, ServerLinkConstants.PlanKeyFactorY);
        int mode = qorZorvaPlanReading.Integer(element, ServerLinkConstants.PlanKeyMode);
        string reference = qorZorvaPlanReading.Text(element, ServerLinkConstants.PlanKeyDefinitionReference);
        JSONNode position = qorZorvaPlanReading.Member(element, ServerLinkConstants.PlanKeyPosition);
        Vector2 at = new Vector2(qorZorvaPlanReading.Integer(position, ServerLinkConstants.PlanKeyX),
                                 qorZorvaPlanReading.Integer(position, ServerLinkConstants.PlanKeyY));
        List<JSONNode> states = qorZorvaPlanReading.List(element, ServerLinkConstants.PlanKeyStates);
        JSONNode first = states.Count > 0 ? states[0] : null;
        JSONNode firstSize = qorZorvaPlanReading.Member(first, ServerLinkConstants.PlanKeySize);
        Vector2 size = new Vector2(qorZorvaPlanReading.Integer(firstSize, ServerLinkConstants.PlanKeyWidth),
                                   qorZorvaPlanReading.Integer(firstSize, ServerLinkConstants.PlanKeyHeight));
        Color elementColor = qorZorvaFloorPlanStyle.Read(first).Color;
        JSONNode definition;
        if (!definitions.TryGetValue(reference, out definition))
            return;
        area.Weight += qorConfigurationCheck.ElementWeight(definition, element, Measure);
        // Its first look with its button; each other look is a piece of the area's build of its own.
        qorZorvaFloorPlanController.ElementBuild build =
            controller.BeginElement(resourceTable, definitions, definition, element, elementName, elementColor, scale, factorX, factorY, mode);
        if (build == null)
            return;
        qorZorvaFloorPlanArea.ElementInBuild building = new qorZorvaFloorPlanArea.ElementInBuild();
        building.Build = build;
        building.At = at;
        building.Size = size;
        building.Scale = scale;
        building.FactorX = factorX;
        building.FactorY = factorY;
        if (build.Done)
            PlaceElement(area, building);
        else
            area.Building = building;
    }

    // A built element on the area's page, nearer than the ones before.
    void PlaceElement(qorZorvaFloorPlanArea area, qorZorvaFloorPlanArea.ElementInBuild building)
    {
        area.Building = null;
        qorIGui3dButtonController button = building.Build.Button;
        if (!button.GetItem().GetGameObject())
            return;
        controller.PlaceElement(area.Frame, button, building.At, building.Size, building.Scale, building.FactorX, building.FactorY, area.Depth);
        area.Placed.Add(button);
        area.ElementCount++;
        area.Depth -= area.DepthStep;
    }

    void Finish()
    {
        if (planButtonStyle != null)
        {
            qorZorvaFloorPlanStyle style = qorZorvaFloorPlanStyle.Read(planButtonStyle);
            Texture2D texture = controller.TextureNamed(StoredName(style.Image));
            qorIGui3dButtonController button = controller.CreatePlanButton("", new Vector3(style.Scale, style.Scale, 0f), style.Color, texture);
            controller.PlaceTexture(button.GetItem().GetMaterialRenderer(), texture, style);
        }
        if (!shown)
        {
            shown = true;
            controller.ShowPlan();
        }
        controller.FinishLoading();
    }
}
