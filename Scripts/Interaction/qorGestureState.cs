using VaravEngine;

/// <summary>
/// Follows one press on a 3D item from its beginning to its end and raises press, drag, click and
/// leave events: a press becomes a drag once it has moved 25 pixels in x or y from where it began,
/// and a release counts as a click only over the object that was pressed, or where the finger
/// pressed it: an object that moved away from under a finger that stayed (a page sliding in) was
/// still tapped where it was drawn.
/// </summary>
public class qorGestureState
{
    const int PressedOnOwner = 1;
    const int Released = 2;
    const int ReleasedOverEntered = 4;
    const int PressBegun = 8;
    // Two bits that are always set and cleared together.
    const int Dragging = 0x10 | 0x10000;
    // How far, in pixels on each axis, a finger may wander and still release where it pressed.
    const float StayedPixels = 8f;

    const int TouchDown = (int)qorSelectionManager.ESelectionFlag.TouchDown;
    const int TouchUp = (int)qorSelectionManager.ESelectionFlag.TouchUp;
    const int Moved = (int)qorSelectionManager.ESelectionFlag.Moved;
    const int Deselected = (int)qorSelectionManager.ESelectionFlag.Deselected;

    qorSelectionManager.SelectionHandler onEnter;
    qorSelectionManager.SelectionHandler onPressBegin;
    qorSelectionManager.SelectionHandler onPressMove;
    qorSelectionManager.SelectionHandler onPressEnd;
    qorSelectionManager.SelectionHandler onDragBegin;
    qorSelectionManager.SelectionHandler onDragMove;
    qorSelectionManager.SelectionHandler onDragEnd;
    qorSelectionManager.SelectionHandler onClick;
    qorSelectionManager.SelectionHandler onClickCancelled;
    qorSelectionManager.SelectionHandler onLeave;
    readonly GameObject owner;
    GameObject enteredObject;
    Vector2 dragDelta;
    Vector2 pressStart;
    // Where the finger came down, kept when another finger's start moves the drag's origin.
    Vector2 pressPoint;
    Vector2 threshold;
    bool dragStarted;
    int state;
    bool dragCancelsClick;

    public qorGestureState(GameObject owner, bool dragCancelsClick)
    {
        this.owner = owner;
        this.dragCancelsClick = dragCancelsClick;
        dragDelta = Vector2.Zero;
        pressStart = Vector2.Zero;
        threshold = new Vector2(25f, 25f);
    }

    public qorSelectionManager.SelectionHandler GetOnEnter() { return onEnter; }
    public void SetOnEnter(qorSelectionManager.SelectionHandler handler) { onEnter = handler; }
    public qorSelectionManager.SelectionHandler GetOnPressBegin() { return onPressBegin; }
    public void SetOnPressBegin(qorSelectionManager.SelectionHandler handler) { onPressBegin = handler; }
    public qorSelectionManager.SelectionHandler GetOnPressMove() { return onPressMove; }
    public void SetOnPressMove(qorSelectionManager.SelectionHandler handler) { onPressMove = handler; }
    public qorSelectionManager.SelectionHandler GetOnPressEnd() { return onPressEnd; }
    public void SetOnPressEnd(qorSelectionManager.SelectionHandler handler) { onPressEnd = handler; }
    public qorSelectionManager.SelectionHandler GetOnDragBegin() { return onDragBegin; }
    public void SetOnDragBegin(qorSelectionManager.SelectionHandler handler) { onDragBegin = handler; }
    public qorSelectionManager.SelectionHandler GetOnDragMove() { return onDragMove; }
    public void SetOnDragMove(qorSelectionManager.SelectionHandler handler) { onDragMove = handler; }
    public qorSelectionManager.SelectionHandler GetOnDragEnd() { return onDragEnd; }
    public void SetOnDragEnd(qorSelectionManager.SelectionHandler handler) { onDragEnd = handler; }
    public qorSelectionManager.SelectionHandler GetOnClick() { return onClick; }
    public void SetOnClick(qorSelectionManager.SelectionHandler handler) { onClick = handler; }
    public qorSelectionManager.SelectionHandler GetOnClickCancelled() { return onClickCancelled; }
    public void SetOnClickCancelled(qorSelectionManager.SelectionHandler handler) { onClickCancelled = handler; }
    public qorSelectionManager.SelectionHandler GetOnLeave() { return onLeave; }
    public void SetOnLeave(qorSelectionManager.SelectionHandler handler) { onLeave = handler; }

    public Vector2 GetThreshold() { return threshold; }
    public void SetThreshold(Vector2 value) { threshold = value; }
    public bool GetDragCancelsClick() { return dragCancelsClick; }
    public void SetDragCancelsClick(bool value) { dragCancelsClick = value; }
    public GameObject GetOwner() { return owner; }
    public Vector2 GetDragDelta() { return dragDelta; }
    public int GetState() { return state; }

    bool IsDragging() { return (state & Dragging) == Dragging; }

    /// <summary>One selection event; a subject of none stands for the manager's selected object.</summary>
    public void Update(qorSelectionManager.SelectionData data, GameObject subject)
    {
        ResetOnNewFinger();
        int flags = data.flags;
        if ((flags & TouchDown) != 0)
        {
            GameObject pressedObject = subject != null ? subject : data.manager.Selected();
            if (pressedObject == owner)
            {
                state |= PressedOnOwner;
                if (enteredObject != owner)
                {
                    enteredObject = owner;
                    Raise(onEnter, data);
                }
                BeginPress(data);
            }
        }
        else if ((flags & TouchUp) != 0)
        {
            bool stayed = enteredObject == owner && owner != null && FingerStayed();
            EndPress(data);
            if (data.target == enteredObject || stayed)
            {
                if (state == (PressedOnOwner | Released))
                    state |= ReleasedOverEntered;
                if (data.target != enteredObject)
                    data = new qorSelectionManager.SelectionData(data.manager, data.camera, data.flags, owner);
            }
            else
                Raise(onClickCancelled, data);
        }
        else if ((flags & Deselected) != 0)
        {
            enteredObject = null;
            Raise(onLeave, data);
        }

        if ((flags & Moved) != 0)
            Move(data);

        if (state == (PressedOnOwner | Released | ReleasedOverEntered))
        {
            if (!dragStarted || !dragCancelsClick)
            {
                if (data.target != null)
                    Raise(onClick, data);
            }
            else
                Raise(onClickCancelled, data);
            dragStarted = false;
            state = 0;
        }
    }

    /// <summary>The same without any object test: every finger down is a press on the owner.</summary>
    public void UpdateAny(qorSelectionManager.SelectionData data)
    {
        ResetOnNewFinger();
        int flags = data.flags;
        if ((flags & TouchDown) != 0)
        {
            state |= PressedOnOwner;
            BeginPress(data);
        }
        else if ((flags & TouchUp) != 0)
            EndPress(data);

        if ((flags & Moved) != 0)
            Move(data);

        if (state == (PressedOnOwner | Released))
        {
            Raise(onClick, data);
            dragStarted = false;
            state = 0;
        }
    }

    bool FingerStayed()
    {
        Vector2 travel = qorCamera3dManipulator.position - pressPoint;
        return Mathf.Abs(travel.x) <= StayedPixels && Mathf.Abs(travel.y) <= StayedPixels;
    }

    void ResetOnNewFinger()
    {
        int[] previous = qorCamera3dManipulator.previousFingerIds;
        int[] current = qorCamera3dManipulator.fingerIds;
        if (previous == null || current == null || previous[0] == current[0])
            return;
        state &= ~Dragging;
        pressStart = qorCamera3dManipulator.position;
        dragDelta = Vector2.Zero;
    }

    void BeginPress(qorSelectionManager.SelectionData data)
    {
        if ((state & PressBegun) != 0)
            return;
        dragStarted = false;
        state &= ~Dragging;
        pressStart = qorCamera3dManipulator.position;
        pressPoint = pressStart;
        dragDelta = Vector2.Zero;
        Raise(onPressBegin, data);
        state |= PressBegun;
    }

    void EndPress(qorSelectionManager.SelectionData data)
    {
        state &= ~PressBegun;
        state |= Released;
        if (IsDragging())
        {
            state &= ~Dragging;
            Raise(onDragEnd, data);
        }
        dragDelta = Vector2.Zero;
        Raise(onPressEnd, data);
    }

    void Move(qorSelectionManager.SelectionData data)
    {
        Raise(onPressMove, data);
        if (!IsDragging())
        {
            // The delta keeps the movement at which the drag began.
            dragDelta = qorCamera3dManipulator.position - pressStart;
            dragStarted = false;
            if (threshold.x <= Mathf.Abs(dragDelta.x) || threshold.y <= Mathf.Abs(dragDelta.y))
            {
                state |= Dragging;
                dragStarted = true;
            }
            if (dragStarted)
                Raise(onDragBegin, data);
        }
        if (IsDragging())
            Raise(onDragMove, data);
    }

    static void Raise(qorSelectionManager.SelectionHandler handler, qorSelectionManager.SelectionData data)
    {
        if (handler != null)
            handler(data);
    }
}
