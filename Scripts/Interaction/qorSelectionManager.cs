using System;
using System.Collections.Generic;
using VaravEngine;

/// <summary>
/// Turns touches into the selection of 3D objects. Each frame it takes the live touch sample, or
/// the synthetic samples other code queued, casts a ray through the registered view cameras (the
/// highest depth first) and then through its own camera, the GUI camera of its game object, keeps
/// track of which object holds the selection and tells the objects concerned through their
/// <see cref="qorGestureDetector"/> and a manager-wide listener.
/// </summary>
public class qorSelectionManager : MonoBehaviour
{
    [Flags]
    public enum ESelectionFlag
    {
        TouchUp = 4,
        TouchDown = 8,
        ReleasedOver = 16,
        Moved = 32,
        Stationary = 64,
        Deselected = 128
    }

    public delegate void SelectionHandler(SelectionData data);
    public delegate void HitHandler(RaycastHit hit);

    /// <summary>One synthetic touch sample.</summary>
    public class SelectionEntry
    {
        public int touchCount;
        public int phase = (int)TouchPhase.Stationary;
        public Vector2 position;
    }

    /// <summary>
    /// One selection event. The camera is always the manager's own, whichever camera's ray found the
    /// object; the target is the object under the finger, or the last one hit while the ray misses,
    /// and not necessarily the object that receives the event.
    /// </summary>
    public class SelectionData
    {
        public readonly qorSelectionManager manager;
        public readonly Camera camera;
        public readonly int flags;
        public readonly GameObject target;

        public SelectionData(qorSelectionManager manager, Camera camera, int flags, GameObject target)
        {
            this.manager = manager;
            this.camera = camera;
            this.flags = flags;
            this.target = target;
        }

        public qorSelectionManager Manager { get { return manager; } }
        public Camera Camera { get { return camera; } }
        public int Flags { get { return flags; } }
        public GameObject Target { get { return target; } }
    }

    const int TouchUp = (int)ESelectionFlag.TouchUp;
    const int TouchDown = (int)ESelectionFlag.TouchDown;
    const int Moved = (int)ESelectionFlag.Moved;

    static Comparison<Camera> depthComparison;

    SelectionHandler onSelection;
    HitHandler onHit;
    RaycastHit hit;
    GameObject lastSelected;
    GameObject selected;
    GameObject hitObject;
    readonly List<Camera> cameras = new List<Camera>();
    readonly Queue<SelectionEntry> pending = new Queue<SelectionEntry>();
    // Enables the release-over notice; nothing in the application turns it on.
    public bool hitEventsEnabled;
    bool pressed;
    Camera ownCamera;

    /// <summary>
    /// Orders cameras by descending depth: +1 when a's depth is below b's, 0 when equal, −1 otherwise
    /// (a depth that is not a number included). Cameras of equal depth keep no particular order.
    /// </summary>
    public static int CompareDepth(Camera a, Camera b)
    {
        float da = a.depth;
        float db = b.depth;
        if (da == db)
            return 0;
        return da < db ? 1 : -1;
    }

    public void Register(int touchCount, int phase, Vector2 position)
    {
        SelectionEntry entry = new SelectionEntry();
        entry.touchCount = touchCount;
        entry.phase = phase;
        entry.position = position;
        pending.Enqueue(entry);
    }

    public void AddCamera(Camera camera)
    {
        cameras.Add(camera);
        if (depthComparison == null)
            depthComparison = CompareDepth;
        cameras.Sort(depthComparison);
    }

    public void RemoveCamera(Camera camera)
    {
        cameras.Remove(camera);
    }

    public void AddViewportCamera(qorICameraHolder viewport)
    {
        AddCamera(viewport.GetCamera());
    }

    public void RemoveViewportCamera(qorICameraHolder viewport)
    {
        RemoveCamera(viewport.GetCamera());
    }

    public RaycastHit Hit() { return hit; }
    public bool IsPressed() { return pressed; }
    public GameObject Selected() { return selected; }
    public GameObject LastSelected() { return lastSelected; }
    public SelectionHandler GetOnSelection() { return onSelection; }
    public void SetOnSelection(SelectionHandler handler) { onSelection = handler; }
    public HitHandler GetOnHit() { return onHit; }
    public void SetOnHit(HitHandler handler) { onHit = handler; }

    /// <summary>The most queued samples one update takes; the rest wait for the next one.</summary>
    public const int MaxQueuedSamplesPerUpdate = 64;

    /// <summary>Synthetic samples waiting for the next update.</summary>
    public int PendingCount { get { return pending.Count; } }

    void Update()
    {
        // Queued samples replace the live touches for the frame. Only those queued before the
        // update are taken: a handler that queues a tap while they are processed (a field that
        // taps itself open again) gets it at the next update, so the frame always ends.
        int due = pending.Count;
        if (due > 0)
        {
            if (due > MaxQueuedSamplesPerUpdate)
                due = MaxQueuedSamplesPerUpdate;
            for (int i = 0; i < due; ++i)
            {
                SelectionEntry entry = pending.Dequeue();
                ProcessSample(entry.touchCount, entry.phase, entry.position);
            }
            return;
        }
        ProcessSample(qorCamera3dManipulator.touchCount, qorCamera3dManipulator.phase, qorCamera3dManipulator.position);
    }

    Camera OwnCamera()
    {
        if (ownCamera == null)
            ownCamera = GetComponent<Camera>();
        return ownCamera;
    }

    static int LayerMaskOf(GameObject gameObject)
    {
        return 1 << (gameObject.layer % 32);
    }

    static bool CastThrough(Camera camera, Vector3 point, int mask, out RaycastHit result)
    {
        return Physics.Raycast(camera.ScreenPointToRay(point), out result, float.PositiveInfinity, mask);
    }

    public void ProcessSample(int touchCount, int phase, Vector2 position)
    {
        int flags = touchCount > 0 ? TouchDown : TouchUp;
        if (phase == (int)TouchPhase.Moved)
            flags |= Moved;
        Vector3 point = new Vector3(position.x, position.y, 0f);
        Camera own = OwnCamera();
        bool ownContains = own != null && own.pixelRect.Contains(point);

        Camera hitting = null;
        for (int i = 0; i < cameras.Count; ++i)
        {
            Camera camera = cameras[i];
            // A camera destroyed while registered is passed over like an inactive one, and so is a
            // switched-off one: it draws nothing there, so its ray must not pick what another
            // camera shows (a hidden list's clip camera still spans the whole screen).
            if (camera == null || !camera.gameObject.activeSelf || !camera.enabled || !camera.pixelRect.Contains(point))
                continue;
            if (CastThrough(camera, point, LayerMaskOf(camera.gameObject), out hit))
            {
                hitting = camera;
                break;
            }
        }

        bool hasHit;
        if (hitting != null)
        {
            hasHit = true;
            // The GUI camera draws in front of a lower view camera, so what it shows there wins.
            if (ownContains && hitting.depth < own.depth && hitting.GetComponent<qorViewCameraBehaviour>() != null)
            {
                RaycastHit ownHit;
                if (CastThrough(own, point, LayerMaskOf(gameObject), out ownHit))
                    hit = ownHit;
            }
        }
        else
            hasHit = ownContains && CastThrough(own, point, LayerMaskOf(gameObject), out hit);

        bool releaseOverDue = false;
        if (hasHit)
        {
            if (onHit != null)
                onHit(hit);
            Transform hitTransform = hit.transform;
            hitObject = hitTransform != null ? hitTransform.gameObject : null;
            releaseOverDue = (flags & TouchUp) != 0;
        }

        // A selected object destroyed during the hold still holds the selection until the release,
        // whose event then reaches the manager-wide listener only.
        bool selectionDue = false;
        GameObject released = null;
        if ((object)selected == null)
        {
            if ((flags & TouchDown) != 0 && hasHit && hitObject != null && hitObject.GetComponent<qorGestureDetector>() != null)
            {
                selected = hitObject;
                flags &= ~Moved;
                pressed = true;
                selectionDue = true;
            }
        }
        else
        {
            if ((flags & TouchUp) != 0)
            {
                pressed = false;
                released = selected;
                flags &= ~Moved;
                selected = null;
                selectionDue = true;
            }
            if ((flags & TouchDown) != 0 && (flags & Moved) != 0)
                selectionDue = true;
            else if ((flags & TouchDown) != 0 && phase == (int)TouchPhase.Stationary)
            {
                flags |= (int)ESelectionFlag.Stationary;
                selectionDue = true;
            }
        }

        if (releaseOverDue && hitEventsEnabled)
        {
            SelectionData over = new SelectionData(this, own, (int)ESelectionFlag.ReleasedOver, hitObject);
            Deliver(hitObject, over);
            Raise(over);
        }

        if (!selectionDue)
            return;
        SelectionData data = new SelectionData(this, own, flags, hitObject);
        if (released != null)
        {
            Deliver(released, data);
            Raise(data);
            return;
        }
        if (lastSelected != selected)
        {
            if (lastSelected != null)
            {
                SelectionData leave = new SelectionData(this, own, (int)ESelectionFlag.Deselected, hitObject);
                Deliver(lastSelected, leave);
                Raise(leave);
            }
            lastSelected = selected;
        }
        Deliver(selected, data);
        Raise(data);
    }

    static void Deliver(GameObject receiver, SelectionData data)
    {
        if (receiver == null)
            return;
        qorGestureDetector detector = receiver.GetComponent<qorGestureDetector>();
        if (detector != null)
            detector.OnSelection(data);
    }

    void Raise(SelectionData data)
    {
        if (onSelection != null)
            onSelection(data);
    }
}
