using VaravEngine;

/// <summary>
/// The selection receiver of a selectable object: the selection manager hands it every selection
/// event of its object. It passes the event to its handler and, when asked to, to the child handler
/// of the same component on the parent object, so that a part of a widget reports to the widget.
/// </summary>
public class qorGestureDetector : MonoBehaviour
{
    public qorSelectionManager.SelectionHandler onSelection;
    public qorSelectionManager.SelectionHandler onChildSelection;
    public bool forwardToParent;

    public void OnSelection(qorSelectionManager.SelectionData data)
    {
        if (!enabled)
            return;
        if (onSelection != null)
            onSelection(data);
        if (!forwardToParent)
            return;
        Transform parent = transform.parent;
        if (parent == null)
            return;
        qorGestureDetector parentDetector = parent.gameObject.GetComponent<qorGestureDetector>();
        if (parentDetector != null && parentDetector.onChildSelection != null)
            parentDetector.onChildSelection(data);
    }
}
