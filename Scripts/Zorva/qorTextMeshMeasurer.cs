using System.Collections.Generic;
using VaravEngine;

/// <summary>
/// Measures how wide a text would be in a given text mesh: each character is measured once, alone
/// in the mesh, through the width of the renderer's bounds (world units, so the mesh's scale at
/// that moment counts), and widths add up without kerning. The mesh's text is put back before
/// each call returns.
/// </summary>
public class qorTextMeshMeasurer
{
    const string Letter = "a";
    const string LetterSpaceLetter = "a a";
    const string SpaceLabel = "Text mesh space width: ";

    Dictionary<char, float> widths;
    TextMesh textMesh;
    Renderer meshRenderer;

    public qorTextMeshMeasurer(TextMesh mesh)
    {
        textMesh = mesh;
        meshRenderer = mesh.renderer;
        widths = new Dictionary<char, float>();
        MeasureSpace();
    }

    public float Width
    {
        get { return TextWidth(textMesh.text); }
    }

    public float Height
    {
        get { return meshRenderer.bounds.Size.y; }
    }

    public float TextWidth(string text)
    {
        char[] characters = text.ToCharArray();
        string kept = textMesh.text;
        float total = 0f;
        foreach (char c in characters)
        {
            float width;
            if (!widths.TryGetValue(c, out width))
            {
                width = Measure(c.ToString());
                widths[c] = width;
            }
            total += width;
        }
        textMesh.text = kept;
        return total;
    }

    // A space alone has no visible extent; it is what a space adds between two letters.
    void MeasureSpace()
    {
        string kept = textMesh.text;
        float letter = Measure(Letter);
        float both = Measure(LetterSpaceLetter);
        float space = both - 2f * letter;
        MonoBehaviour.PrintToLog(SpaceLabel + space);
        widths[' '] = space;
        widths['a'] = letter;
        textMesh.text = kept;
    }

    float Measure(string text)
    {
        textMesh.text = text;
        return meshRenderer.bounds.Size.x;
    }
}
