using System.Collections.Generic;
using qor;

/// <summary>
/// Reads the plan description without changing it: a member that is missing, or of another form,
/// reads as 0, 0.0, false, no text or an empty list. (Reading a typed value through the JSON model's
/// stand-in for a missing member would add that member to the document.)
/// </summary>
public static class qorZorvaPlanReading
{
    static readonly List<JSONNode> NoNodes = new List<JSONNode>();

    /// <summary>The member, or none when the node is no object or has no such member.</summary>
    public static JSONNode Member(JSONNode node, string key)
    {
        if (JSONNode.Equal(node, null) || !(node is JSONObjectNode))
            return null;
        JSONNode member = node.GetByKey(key);
        return JSONNode.Equal(member, null) ? null : member;
    }

    public static bool Has(JSONNode node, string key)
    {
        return Member(node, key) != null;
    }

    public static string Text(JSONNode node, string key)
    {
        JSONNode member = Member(node, key);
        if (member == null || member is JSONObjectNode || member is JSONListNode)
            return "";
        return member.Text ?? "";
    }

    public static int Integer(JSONNode node, string key)
    {
        JSONNode member = Member(node, key);
        return member == null || member is JSONObjectNode || member is JSONListNode ? 0 : member.IntegerValue;
    }

    public static float Float(JSONNode node, string key)
    {
        JSONNode member = Member(node, key);
        return member == null || member is JSONObjectNode || member is JSONListNode ? 0f : member.FloatValue;
    }

    public static bool Boolean(JSONNode node, string key)
    {
        JSONNode member = Member(node, key);
        return member != null && !(member is JSONObjectNode) && !(member is JSONListNode) && member.BooleanValue;
    }

    /// <summary>The member's entries when it is a list, else none.</summary>
    public static List<JSONNode> List(JSONNode node, string key)
    {
        return Entries(Member(node, key));
    }

    public static List<JSONNode> Entries(JSONNode list)
    {
        if (!(list is JSONListNode))
            return NoNodes;
        List<JSONNode> entries = new List<JSONNode>();
        foreach (JSONNode entry in list.Children)
            entries.Add(entry);
        return entries;
    }
}
