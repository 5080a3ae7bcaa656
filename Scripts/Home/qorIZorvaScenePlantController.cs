using qor.Zorva;

/// <summary>Raised by a floor plan with itself.</summary>
public delegate void ScenePlanCallback(qorIZorvaScenePlantController plan);

/// <summary>
/// Raised when the selected cell changes: notify is false for changes the plan made itself, area
/// -1 when no area list is current.
/// </summary>
public delegate void ScenePlanCellCallback(qorIZorvaScenePlantController plan, bool notify, int area, int level);

/// <summary>The floor plan as the home sees it: loading, frame routing and its events.</summary>
public interface qorIZorvaScenePlantController
{
    ScenePlanCellCallback CellChanged { get; set; }
    /// <summary>The layout is computed and the level column exists.</summary>
    ScenePlanCallback LayoutReady { get; set; }
    /// <summary>The plan shows: the area shown first is built.</summary>
    ScenePlanCallback PlanReady { get; set; }
    /// <summary>Every level of the plan is built, after it showed.</summary>
    ScenePlanCallback PlanBuilt { get; set; }
    /// <summary>
    /// The build failed where it stood (a picture that does not decode, memory run out): nothing of
    /// the plan shows, and the plan is to be closed.
    /// </summary>
    ScenePlanCallback PlanFailed { get; set; }
    ScenePlanCallback PlanButtonPressed { get; set; }
    /// <summary>
    /// Raised after each frame's share of the build until the plan shows, and of an area's build
    /// when it is first shown and takes more than a frame, the last time with a progress of 1.
    /// </summary>
    ScenePlanCallback PlanProgress { get; set; }
    /// <summary>The share built of what is being built to be shown, 0 to 1.</summary>
    float BuildProgress { get; }
    void Load(qorIZorvaSessionController session, string databasePath, string planName);
    void Unload();
    void HandleFrame(IFrame frame);
    void RequestValues();
    /// <summary>The session is down: the values shown are drawn as out of date until they come again.</summary>
    void ShowValuesStale();
    void SetPaused(bool paused);
}
