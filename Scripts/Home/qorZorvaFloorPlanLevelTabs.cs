using System.Collections.Generic;
using qor;

/// <summary>
/// The tabs of a level not made yet. A level makes as many tabs with the plan as its bar shows at
/// once; the others are made as the bar is scrolled near them or a cell needs them, so that a level
/// of thousands of areas holds the tabs a resident can reach by a drag, not every one of them.
/// </summary>
public class qorZorvaFloorPlanLevelTabs
{
    public qorZorvaFloorPlanLevelTabs(qorIGui3dTabListController tabs, List<JSONNode> areas, int level, int next)
    {
        Tabs = tabs;
        Areas = areas;
        Level = level;
        Next = next;
    }

    public qorIGui3dTabListController Tabs { get; private set; }
    /// <summary>Every area of the level, in order.</summary>
    public List<JSONNode> Areas { get; private set; }
    public int Level { get; private set; }
    /// <summary>The index of the next tab to make.</summary>
    public int Next { get; set; }
    /// <summary>Every tab of the level is made.</summary>
    public bool Done { get { return Next >= Areas.Count; } }
}
