using System.Collections.Generic;
using VaravEngine;

/// <summary>Raised with the newly selected row and the one selected before; null stands for no row.</summary>
public delegate void qorGui3dSelectionChangedHandler(qorIGui3dItem selected, qorIGui3dItem previous);

/// <summary>
/// Rows inside a rectangular view that scroll along x and/or y with inertia and an elastic pull
/// back at the ends; one row is selected and marked by a highlight behind it. Rows are laid out by
/// the caller and never removed.
/// </summary>
public interface qorIGui3dScrollListLogic : qorIGui3dController
{
    bool GetScrollX();
    void SetScrollX(bool scroll);
    bool GetScrollY();
    void SetScrollY(bool scroll);
    /// <summary>The object the rows hang from; scrolling moves it.</summary>
    GameObject GetContent();
    /// <summary>x the right edge of the rightmost row, y the bottom edge of the lowest (0 or below), z the rows' depth.</summary>
    Vector3 GetExtent();
    /// <summary>The centring of rows that are smaller than the view.</summary>
    Vector3 GetOffset();
    /// <summary>The list's own rows, in the order they were added.</summary>
    List<qorIGui3dItem> GetRows();
    Vector3 GetViewSize();
    void SetViewSize(Vector3 size);
    int GetSelectedIndex();
    qorIGui3dItem GetSelectedRow();
    int GetPreviousIndex();
    qorIGui3dItem GetPreviousRow();
    Color GetHighlightColor();
    void SetHighlightColor(Color color);
    qorGui3dSelectionChangedHandler SelectionChanged { get; set; }
    /// <summary>Hangs the row in the content at the position (its top-left corner) and grows the extent by its size.</summary>
    void AddRow(qorIGui3dItem row, Vector3 position, Vector3 size);
    /// <summary>The camera draws the list's layer, cut to the list's place on the screen, and touches are picked through it.</summary>
    void AttachClipCamera(Camera camera);
    /// <summary>The clip camera, released; null when there was none.</summary>
    Camera DetachClipCamera();
    /// <summary>The camera the list is anchored to and, with the fit, sized to.</summary>
    void SetViewCamera(Camera camera, int anchor, bool fitToCamera);
    /// <summary>The view camera, which the list then no longer has.</summary>
    Camera TakeViewCamera();
    /// <summary>Selects the row at the index, clamped to the rows (-1 for none), and reports it, also when it was selected already.</summary>
    void SelectIndex(int index);
    /// <summary>Selects the row of that game object; an object that is no row clears the selection.</summary>
    void Select(GameObject row);
    /// <summary>Stops all motion and brings the content back within its ends.</summary>
    void Refresh();
}
