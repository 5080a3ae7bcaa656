using System.Collections.Generic;
using qor;
using qor.Zorva;

/// <summary>
/// One area of the plan. Its tab is made with the plan, since the resident sees the tabs; its
/// frame, picture and elements only once the area is first to be shown, a piece at a time, so
/// that a plan of thousands of areas holds the widgets of those shown and nothing of the others;
/// its elements are given back when areas shown since need their room, and built again when it is.
/// </summary>
public class qorZorvaFloorPlanArea
{
    public qorZorvaFloorPlanArea(JSONNode description, qorIGui3dTabListController tabs, qorIGui3dButtonController tab, int level, int index)
    {
        Description = description;
        Tabs = tabs;
        Tab = tab;
        Level = level;
        Index = index;
    }

    public JSONNode Description { get; private set; }
    public qorIGui3dTabListController Tabs { get; private set; }
    public qorIGui3dButtonController Tab { get; private set; }
    public int Level { get; private set; }
    public int Index { get; private set; }

    /// <summary>The area's frame once its build has begun, else none.</summary>
    public qorIGui3dItem Frame { get; set; }
    /// <summary>Its elements' descriptions, once its build has begun.</summary>
    public List<JSONNode> Elements { get; set; }
    /// <summary>The next element to build.</summary>
    public int Next { get; set; }
    /// <summary>The depth the next element stands at: each later one is drawn over the ones before.</summary>
    public float Depth { get; set; }
    /// <summary>How much nearer each element stands than the one before.</summary>
    public float DepthStep { get; set; }
    /// <summary>The elements placed so far, in order.</summary>
    public List<qorIGui3dButtonController> Placed { get; set; }
    /// <summary>The elements placed on it.</summary>
    public int ElementCount { get; set; }
    /// <summary>Every element is built and their drawing ordered.</summary>
    public bool Built { get; set; }
    /// <summary>What its elements built so far weigh, in the plan check's parts of a switch.</summary>
    public long Weight { get; set; }
    /// <summary>The element being built over calls and where it is to stand, or none.</summary>
    public ElementInBuild Building { get; set; }
    /// <summary>How many elements it gave back last, destroyed over the frames after.</summary>
    public int GivenBack { get; set; }
    /// <summary>When it was last chosen, in tabs chosen since the plan showed.</summary>
    public long LastShown { get; set; }

    /// <summary>An element whose looks are still being captured, and its place on the page.</summary>
    public sealed class ElementInBuild
    {
        public qorZorvaFloorPlanController.ElementBuild Build;
        public VaravEngine.Vector2 At;
        public VaravEngine.Vector2 Size;
        public float Scale;
        public float FactorX;
        public float FactorY;
    }

    /// <summary>The share of its elements built, 0 to 1.</summary>
    public float Progress
    {
        get
        {
            if (Built)
                return 1f;
            if (Elements == null || Elements.Count == 0)
                return 0f;
            return (float)Next / Elements.Count;
        }
    }
}
