using VaravEngine;

/// <summary>
/// A panel with two columns of line handles, one just outside its left edge and one just outside
/// its right edge, stacked downwards from its top edge by <see cref="Arrange"/>.
/// </summary>
public interface qorIGui3dGroupLogic : qorIGui3dController
{
    /// <summary>A new handle, named and coloured, at the bottom of the left column.</summary>
    qorIGui3dLineLogic AddLeftLine(string name, Color color);
    /// <summary>Takes the handle out of the left column (its object stays); null when it was not in it.</summary>
    qorIGui3dLineLogic RemoveLeftLine(qorIGui3dLineLogic line);
    /// <summary>The handle at that place of the left column, or null.</summary>
    qorIGui3dLineLogic GetLeftLine(int index);
    qorIGui3dLineLogic AddRightLine(string name, Color color);
    qorIGui3dLineLogic RemoveRightLine(qorIGui3dLineLogic line);
    qorIGui3dLineLogic GetRightLine(int index);
    void Arrange();
}
