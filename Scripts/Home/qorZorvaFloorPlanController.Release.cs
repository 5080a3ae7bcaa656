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
    // programs of one area took a frame of 1.4 s destroyed at once. What each holds of its own beside
    // its objects (its surfaces' meshes, its renderers' copies of a material) goes with it: a sweep
    // of every unused asset once they were all gone took a frame of 0.25-0.9 s a tap, and one in
    // 32 areas given back still 0.65 s. What surfaces share (pictures, fonts, backing quads) stays;
    // a look goes when the last surface drawing it does. The surfaces destroy the copies of a
    // material they stop drawing with while they live, so nothing is left for a sweep to find.
    readonly Queue<GameObject> releasing = new Queue<GameObject>();
    readonly List<VaravEngine.Object> ownedByReleased = new List<VaravEngine.Object>();
    readonly List<Material> looksOfReleased = new List<Material>();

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
        // An element still being built goes too; it is begun again with the area.
        if (area.Building != null)
            gone.Add(area.Building.Build.Button.GetItem().GetGameObject());
        foreach (KeyValuePair<qorIZorvaParameterController, GameObject> entry in
                 new List<KeyValuePair<qorIZorvaParameterController, GameObject>>(elementOfBinding))
        {
            if (!gone.Contains(entry.Value))
                continue;
            qorIZorvaParameterController binding = entry.Key;
            elementOfBinding.Remove(binding);
            lateBindings.Remove(binding);
            framesWhileBuilt.Remove(binding);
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
            elementsHeld.Remove(element);
            releasing.Enqueue(element);
        }
        area.GivenBack = gone.Count;
        area.Placed = new List<qorIGui3dButtonController>();
        area.Building = null;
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
            return false;
        System.Diagnostics.Stopwatch watch = System.Diagnostics.Stopwatch.StartNew();
        do
        {
            GameObject element = releasing.Dequeue();
            if (!element)
                continue;
            ownedByReleased.Clear();
            looksOfReleased.Clear();
            OwnedBy(element, ownedByReleased, looksOfReleased);
            VaravEngine.Object.DestroyImmediate(element);
            foreach (VaravEngine.Object owned in ownedByReleased)
                if (owned)
                    VaravEngine.Object.DestroyImmediate(owned);
            foreach (Material look in looksOfReleased)
                qorGui3dMaterialRenderer.LeaveLook(look);
        }
        while (releasing.Count > 0 && watch.ElapsedMilliseconds < qorZorvaFloorPlanLoadRoutine.BuildBudgetMilliseconds);
        ownedByReleased.Clear();
        looksOfReleased.Clear();
        return true;
    }

    /// <summary>
    /// The meshes and materials the element's surfaces hold as their own: every mesh its filters
    /// draw (each surface builds its own, only texts share their backing quads) and the copy the
    /// engine makes for a renderer that changes its material ("... (Instance)"). Nothing else hands
    /// these on, so they go with the element. Each renderer drawing a look leaves it (once per
    /// renderer: each surface took it once); other shared materials stay.
    /// </summary>
    static void OwnedBy(GameObject element, List<VaravEngine.Object> owned, List<Material> looks)
    {
        foreach (MeshFilter filter in element.GetComponentsDownwards<MeshFilter>(true))
        {
            Mesh mesh = filter.sharedMesh;
            if (mesh == null)
                continue;
            if (!qorGui3dTextRenderer.IsSharedMesh(mesh))
                AddOnce(owned, mesh);
        }
        foreach (Renderer renderer in element.GetComponentsDownwards<Renderer>(true))
            foreach (Material material in renderer.sharedMaterials)
            {
                if (qorGui3dMaterialRenderer.IsLook(material))
                    looks.Add(material);
                else if (material != null && material.name.EndsWith(" (Instance)", System.StringComparison.Ordinal))
                    AddOnce(owned, material);
            }
    }

    static void AddOnce(List<VaravEngine.Object> owned, VaravEngine.Object asset)
    {
        if (!owned.Contains(asset))
            owned.Add(asset);
    }
}
