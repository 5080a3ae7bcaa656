using System.Collections.Generic;
using qor;
using qor.Zorva;
using VaravEngine;

// The areas shown give back what they built when others need the room: a plan of many areas each
// near the bound on what one area may build grew by about 91 MB with every tab chosen, and never
// came down.
public partial class qorZorvaFloorPlanController
{
    // Tabs chosen since the plan showed: the areas' order of showing.
    long areasChosen;
    // The elements given back, destroyed a few a frame within the build's budget: the 107 weekly
    // programs of one area took a frame of 1.4 s destroyed at once. What they held beside their
    // objects (meshes, materials) is unloaded once they are all gone.
    readonly Queue<GameObject> releasing = new Queue<GameObject>();
    bool unloadReleased;

    /// <summary>
    /// Before the area is built for showing: the areas built or begun that were shown least
    /// recently give back their elements, until those kept and the area to come weigh no more than
    /// one area may (the plan check's bound). The page on screen is kept while anything else can
    /// go; an area of a few elements keeps all the others built, as before.
    /// </summary>
    void MakeRoomFor(qorZorvaFloorPlanArea coming, qorZorvaFloorPlanArea shown)
    {
        if (builder == null)
            return;
        long bound = (long)qorConfigurationCheck.MaxAreaWeight * qorConfigurationCheck.WeightUnit;
        long kept = builder.AreaWeight(coming);
        var holding = new List<qorZorvaFloorPlanArea>();
        foreach (qorZorvaFloorPlanArea area in areaOfFrame.Values)
        {
            // The area the plan shows first is the routine's own until the plan is loaded.
            if (area == coming || area.Weight <= 0 || (routine != null && area == routine.FirstArea))
                continue;
            holding.Add(area);
            kept += area.Weight;
        }
        if (kept <= bound)
            return;
        // The least recently shown first, the page on screen last.
        holding.Sort((a, b) => a == b ? 0 : a == shown ? 1 : b == shown ? -1 : a.LastShown.CompareTo(b.LastShown));
        foreach (qorZorvaFloorPlanArea area in holding)
        {
            if (kept <= bound)
                break;
            kept -= area.Weight;
            Release(area);
        }
    }

    // The area's elements destroyed and forgotten, its page and picture kept: it is built again
    // from its first element when it is next shown.
    void Release(qorZorvaFloorPlanArea area)
    {
        areasWanted.Remove(area);
        var gone = new HashSet<GameObject>();
        if (area.Placed != null)
        {
            unorderedPages.Remove(area.Placed);
            foreach (qorIGui3dButtonController button in area.Placed)
                gone.Add(button.GetItem().GetGameObject());
        }
        foreach (KeyValuePair<qorIZorvaParameterController, GameObject> entry in
                 new List<KeyValuePair<qorIZorvaParameterController, GameObject>>(elementOfBinding))
        {
            if (!gone.Contains(entry.Value))
                continue;
            qorIZorvaParameterController binding = entry.Key;
            elementOfBinding.Remove(binding);
            lateBindings.Remove(binding);
            int id = binding.ParameterId;
            List<qorIZorvaParameterController> list;
            if (bindingsById.TryGetValue(id, out list))
            {
                list.Remove(binding);
                if (list.Count == 0)
                    bindingsById.Remove(id);
            }
            bindingsToHand.Remove(id);
            valueIds.Remove(id);
        }
        foreach (GameObject element in gone)
        {
            staleElements.Remove(element);
            unknownElements.Remove(element);
            boundElements.Remove(element);
            releasing.Enqueue(element);
        }
        area.Placed = new List<qorIGui3dButtonController>();
        area.Elements = null;
        area.Next = 0;
        area.ElementCount = 0;
        area.Weight = 0;
        area.Built = false;
    }

    /// <summary>
    /// Destroys elements given back for as long as the build's budget allows; true while some are
    /// left, and the frame builds nothing else: what is given back goes before what is built.
    /// </summary>
    bool ReleaseForAWhile()
    {
        if (releasing.Count == 0)
        {
            if (unloadReleased)
            {
                unloadReleased = false;
                Resources.UnloadUnusedAssets();
            }
            return false;
        }
        System.Diagnostics.Stopwatch watch = System.Diagnostics.Stopwatch.StartNew();
        do
        {
            GameObject element = releasing.Dequeue();
            if (element)
                VaravEngine.Object.DestroyImmediate(element);
        }
        while (releasing.Count > 0 && watch.ElapsedMilliseconds < qorZorvaFloorPlanLoadRoutine.BuildBudgetMilliseconds);
        unloadReleased = releasing.Count == 0;
        return true;
    }
}
