using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using qor;
using qor.Zorva;

/// <summary>
/// varav-client-console --sweep-plan DESCRIPTION OUT [scale-1 PART PARTS]
///
/// Writes to OUT the plan description DESCRIPTION (the demo's) with a level of one area more for
/// each kind its elements show and each way of drawing it at the client's bounds: "scale 4", the
/// kind's element with its first look at scale 4 tiled over the plan; and "every field at its
/// bound", at scale and factors 16 with the most looks, the longest name, and the kind's own fields
/// at theirs (a gauge's segments, a group's entries, its label and every state text at their
/// longest). With "scale-1 PART PARTS", instead, "scale 1": the kind's element with its first look
/// at scale 1 tiled over the plan, for the PART-th of PARTS runs of the kinds in plan order (an
/// area of up to 2,000 of them takes a tenth of the values a plan may hold: all the kinds' are
/// more than one plan takes). Each area is filled with as many such elements as the plan check's
/// bounds take, as the check weighs them. Prints one line a case
/// ("case LEVEL NAME: COUNT elements, weight W") and exits 0, or 1 with the check's reason when the
/// plan would be refused; 2 for a part that is none.
/// </summary>
public static class PlanSweep
{
    public const string Flag = "--sweep-plan";
    public const string ScaleOneFlag = "scale-1";
    const int DefinitionBase = 9300;
    static readonly string[] Cases = { "scale 4", "every field at its bound" };
    static readonly string[] ScaleOneCases = { "scale 1" };

    public static int Run(string input, string output)
    {
        return Run(input, output, 1, 0);
    }

    /// <summary>The scale-1 cases of the part-th of that many runs of the kinds (from 1), or the others when there are none.</summary>
    public static int Run(string input, string output, int part, int parts)
    {
        bool scaleOne = parts > 0;
        if (scaleOne && (part < 1 || part > parts))
        {
            Console.Error.WriteLine(Flag + " " + ScaleOneFlag + ": part " + part.ToString(CultureInfo.InvariantCulture) + " of " +
                                    parts.ToString(CultureInfo.InvariantCulture) + " is none");
            return 2;
        }
        JSONNode root = JSONText.Parse(File.ReadAllText(input));
        JSONNode plan = root.GetByKey(ServerLinkConstants.PlanKeyPlans).GetAt(0);
        JSONNode levels = plan.GetByKey(ServerLinkConstants.PlanKeyLevels);
        JSONNode firstLevel = levels.GetAt(0);
        JSONNode kitchen = firstLevel.GetByKey(ServerLinkConstants.PlanKeyAreas).GetAt(0);
        JSONNode definitions = root.GetByKey(ServerLinkConstants.PlanKeyDefinitions);
        JSONNode size = plan.GetByKey(ServerLinkConstants.PlanKeyPlanSize);
        int planWidth = size.GetByKey(ServerLinkConstants.PlanKeyWidth).IntegerValue;
        int planHeight = size.GetByKey(ServerLinkConstants.PlanKeyHeight).IntegerValue;
        var byId = new Dictionary<string, JSONNode>();
        foreach (JSONNode d in definitions.Children)
            byId[d.GetByKey(ServerLinkConstants.PlanKeyId).Text] = d;
        // The first element of each kind, in plan order, and the demo's switch for the markers.
        var kinds = new List<string>();
        var shown = new Dictionary<string, JSONNode>();
        foreach (JSONNode level in levels.Children)
            foreach (JSONNode area in level.GetByKey(ServerLinkConstants.PlanKeyAreas).Children)
                foreach (JSONNode element in area.GetByKey(ServerLinkConstants.PlanKeyElements).Children)
                {
                    JSONNode d;
                    if (!byId.TryGetValue(element.GetByKey(ServerLinkConstants.PlanKeyDefinitionReference).Text, out d))
                        continue;
                    string kind = d.GetByKey(ServerLinkConstants.PlanKeyKind).Text;
                    if (shown.ContainsKey(kind))
                        continue;
                    shown[kind] = element;
                    kinds.Add(kind);
                }
        var measure = new qorConfigurationCheck.PlanMeasure(root, plan);
        long bound = (long)qorConfigurationCheck.MaxAreaWeight * qorConfigurationCheck.WeightUnit;
        int number = levels.Count;
        if (scaleOne)
        {
            // The parts hold about as many elements each, the kinds in plan order.
            var counts = new List<long>();
            long total = 0;
            foreach (string kind in kinds)
            {
                JSONNode model = shown[kind];
                JSONNode element = Lean(model, model.GetByKey(ServerLinkConstants.PlanKeyDefinitionReference).Text, 1);
                element.SetByKey(ServerLinkConstants.PlanKeyScale, new JSONValueNode(1f));
                long each = qorConfigurationCheck.ElementWeight(byId[model.GetByKey(ServerLinkConstants.PlanKeyDefinitionReference).Text], element, measure);
                long count = Math.Min(bound / Math.Max(1, each), qorConfigurationCheck.MaxAreaElements);
                counts.Add(count);
                total += count;
            }
            var ofPart = new List<string>();
            long before = 0;
            for (int i = 0; i < kinds.Count; i++)
            {
                if (before * parts / Math.Max(1, total) == part - 1)
                    ofPart.Add(kinds[i]);
                before += counts[i];
            }
            kinds = ofPart;
        }
        foreach (string kind in kinds)
            foreach (string name in scaleOne ? ScaleOneCases : Cases)
            {
                number++;
                JSONNode model = shown[kind];
                JSONNode definition = byId[model.GetByKey(ServerLinkConstants.PlanKeyDefinitionReference).Text];
                bool atBound = name == Cases[1];
                if (atBound)
                {
                    definition = Copy(definition);
                    definition.SetByKey(ServerLinkConstants.PlanKeyId, new JSONValueNode((DefinitionBase + number).ToString(CultureInfo.InvariantCulture)));
                    AtBounds(definition);
                    definitions.Append(definition);
                }
                JSONNode element = Lean(model, definition.GetByKey(ServerLinkConstants.PlanKeyId).Text, atBound ? qorConfigurationCheck.Looks.Value : 1);
                float scale = atBound ? qorConfigurationCheck.Scale.Value : scaleOne ? 1f : 4f;
                element.SetByKey(ServerLinkConstants.PlanKeyScale, new JSONValueNode(scale));
                if (atBound)
                {
                    element.SetByKey(ServerLinkConstants.PlanKeyFactorX, new JSONValueNode(qorConfigurationCheck.Scale.Value));
                    element.SetByKey(ServerLinkConstants.PlanKeyFactorY, new JSONValueNode(qorConfigurationCheck.Scale.Value));
                    element.SetByKey(ServerLinkConstants.PlanKeyName, new JSONValueNode(LongName(qorConfigurationCheck.TextLength.Value)));
                }
                long each = qorConfigurationCheck.ElementWeight(definition, element, measure);
                // The area's picture and the style picture are all its pictures: within the kinds' weights.
                long count = Math.Min(bound / Math.Max(1, each), qorConfigurationCheck.MaxAreaElements);
                var elements = new JSONListNode();
                int columns = (int)Math.Ceiling(Math.Sqrt(Math.Max(1, count)));
                for (long i = 0; i < count; i++)
                {
                    JSONNode e = Copy(element);
                    // Tiled over the plan at scale 4 or 1; at the bounds each covers all of it anyway.
                    if (!atBound)
                        e.SetByKey(ServerLinkConstants.PlanKeyPosition, Position((int)(i % columns) * planWidth / columns, (int)(i / columns) * planHeight / columns));
                    elements.Append(e);
                }
                JSONNode area = Copy(kitchen);
                string caseName = kind + " " + name;
                area.SetByKey(ServerLinkConstants.PlanKeyName, new JSONValueNode(caseName));
                area.SetByKey(ServerLinkConstants.PlanKeyElements, elements);
                JSONNode level = Copy(firstLevel);
                level.SetByKey(ServerLinkConstants.PlanKeyName, new JSONValueNode(caseName));
                var areas = new JSONListNode();
                areas.Append(area);
                level.SetByKey(ServerLinkConstants.PlanKeyAreas, areas);
                levels.Append(level);
                Console.WriteLine("case " + number.ToString(CultureInfo.InvariantCulture) + " " + caseName + ": " +
                                  count.ToString(CultureInfo.InvariantCulture) + " elements, weight " +
                                  ((count * each + qorConfigurationCheck.WeightUnit - 1) / qorConfigurationCheck.WeightUnit).ToString(CultureInfo.InvariantCulture));
            }
        string text = root.ToCompactText();
        // What the client would not read is not read here either: a plan past the values a plan
        // may hold is refused by its shape alone.
        string reason = JSONText.Measure(text);
        if (reason == null)
        {
            JSONNode written = JSONText.Parse(text);
            reason = qorConfigurationCheck.PlanSize(written) ?? qorConfigurationCheck.PlanStyles(written) ?? qorConfigurationCheck.PlanExtents(written);
        }
        if (reason != null)
        {
            Console.Error.WriteLine(qorConfigurationCheck.RefusedPrefix + reason);
            return 1;
        }
        File.WriteAllText(output, text);
        return 0;
    }

    // A copy of any node, a value as its own kind of value.
    static JSONNode Copy(JSONNode node)
    {
        return JSONText.Parse("[" + node.ToCompactText() + "]").GetAt(0);
    }

    // The element with what its build reads and no more: its definition, scale and factors, and
    // its first `looks` looks (the last repeated), each its picture, part and size.
    static JSONNode Lean(JSONNode model, string definition, int looks)
    {
        var element = new JSONObjectNode();
        element.SetByKey(ServerLinkConstants.PlanKeyDefinitionReference, new JSONValueNode(definition));
        element.SetByKey(ServerLinkConstants.PlanKeyFactorX, new JSONValueNode(1));
        element.SetByKey(ServerLinkConstants.PlanKeyFactorY, new JSONValueNode(1));
        var states = new JSONListNode();
        JSONNode given = model.GetByKey(ServerLinkConstants.PlanKeyStates);
        int have = given is JSONListNode ? given.Count : 0;
        for (int i = 0; i < looks && have > 0; i++)
        {
            JSONNode look = given.GetAt(Math.Min(i, have - 1));
            var lean = new JSONObjectNode();
            foreach (string key in new[] { ServerLinkConstants.PlanKeyImage, ServerLinkConstants.PlanKeyPosition, ServerLinkConstants.PlanKeySize })
            {
                JSONNode member = look.GetByKey(key);
                if (member is JSONObjectNode || (member != null && !(member is JSONListNode) && member.Text != null))
                    lean.SetByKey(key, Copy(member));
            }
            states.Append(lean);
        }
        element.SetByKey(ServerLinkConstants.PlanKeyStates, states);
        return element;
    }

    // Every field of the definition that its kind reads at its bound.
    static void AtBounds(JSONNode definition)
    {
        string longest = LongName(qorConfigurationCheck.TextLength.Value);
        for (int i = 0; i < qorConfigurationCheck.Looks.Value; i++)
            definition.SetByKey(ServerLinkConstants.PlanStateTextPrefix + i.ToString(CultureInfo.InvariantCulture), new JSONValueNode(longest));
        definition.SetByKey(ServerLinkConstants.PlanKeyLabel, new JSONValueNode(longest));
        string kind = definition.GetByKey(ServerLinkConstants.PlanKeyKind).Text;
        if (kind == ServerLinkConstants.PlanKindGauge)
            definition.SetByKey(ServerLinkConstants.PlanKeyGaugeSegments, new JSONValueNode(qorConfigurationCheck.GaugeSegments.Value));
        JSONNode group = definition.GetByKey(ServerLinkConstants.PlanKeyGroupList);
        if (group is JSONListNode && group.Count > 0)
        {
            var entries = new JSONListNode();
            for (int i = 0; i < qorConfigurationCheck.GroupEntries.Value; i++)
                entries.Append(Copy(group.GetAt(i % group.Count)));
            definition.SetByKey(ServerLinkConstants.PlanKeyGroupList, entries);
        }
    }

    // A name of that many characters of the six letters a text at the largest scale may lay out.
    static string LongName(int length)
    {
        var text = new System.Text.StringBuilder();
        while (text.Length < length)
            text.Append("Garden ");
        return text.ToString(0, length);
    }

    static JSONNode Position(int x, int y)
    {
        var position = new JSONObjectNode();
        position.SetByKey(ServerLinkConstants.PlanKeyX, new JSONValueNode(x));
        position.SetByKey(ServerLinkConstants.PlanKeyY, new JSONValueNode(y));
        return position;
    }

    static JSONNode Size(int width, int height)
    {
        var size = new JSONObjectNode();
        size.SetByKey(ServerLinkConstants.PlanKeyWidth, new JSONValueNode(width));
        size.SetByKey(ServerLinkConstants.PlanKeyHeight, new JSONValueNode(height));
        return size;
    }
}
