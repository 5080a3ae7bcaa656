using System;
using System.Collections.Generic;
using qor.Zorva;
using VaravEngine;

/// <summary>What the callbacks of one area need: its picture, once it exists.</summary>
public class qorZorvaFloorPlanAreaScope
{
    qorGui3dPanelWidget picture;

    public qorGui3dPanelWidget Picture { get { return picture; } set { picture = value; } }
}

/// <summary>
/// The touch handlers of one area picture: its own and its children's touches pan, pinch and turn
/// it, a tap starts the next manipulation afresh, and each move stops the picture's slide.
/// </summary>
public class qorZorvaFloorPlanImageScope
{
    readonly qorImageManipulatorCallbacks manipulator;
    readonly qorZorvaFloorPlanAreaScope area;

    public qorZorvaFloorPlanImageScope(qorImageManipulatorCallbacks manipulator, qorZorvaFloorPlanAreaScope area)
    {
        this.manipulator = manipulator;
        this.area = area;
    }

    public qorImageManipulatorCallbacks Manipulator { get { return manipulator; } }

    public void OnDrag(qorSelectionManager.SelectionData data)
    {
        manipulator.HandleInput(data);
    }

    public void OnPinch(qorSelectionManager.SelectionData data)
    {
        manipulator.HandleInput(data);
    }

    public void OnTap(qorSelectionManager.SelectionData data)
    {
        manipulator.SetPreviousTouchCount(0);
    }

    public void OnMoved(qorImageManipulatorCallbacks sender, Vector3 position)
    {
        Transform picture = StopPicture();
        if (picture == null)
            return;
        picture.position = new Vector3(position.x, position.y, picture.position.z);
    }

    public void OnTransformed(qorImageManipulatorCallbacks sender, Vector3 scale, Quaternion rotation, Vector3 position)
    {
        Transform picture = StopPicture();
        if (picture == null)
            return;
        picture.localScale = new Vector3(scale.x, scale.y, picture.localScale.z);
        picture.position = new Vector3(position.x, position.y, picture.position.z);
    }

    Transform StopPicture()
    {
        qorGui3dPanelWidget picture = area.Picture;
        if (picture == null)
            return null;
        qorIGui3dItem item = picture.GetController().GetItem();
        item.GetAnimator().GetMover().Stop();
        return item.GetTransform();
    }
}

/// <summary>An element's plan and parameter id.</summary>
public class qorZorvaFloorPlanElementScope
{
    readonly qorZorvaFloorPlanController plan;
    readonly int parameterId;

    public qorZorvaFloorPlanElementScope(qorZorvaFloorPlanController plan, int parameterId)
    {
        this.plan = plan;
        this.parameterId = parameterId;
    }

    public qorZorvaFloorPlanController Plan { get { return plan; } }
    public int ParameterId { get { return parameterId; } }
}

/// <summary>
/// A link element: a tap opens its address with the system. The address comes from the server, so
/// only an http or https address is opened; anything else (a file, a script, an application
/// scheme) is logged and never opened.
/// </summary>
public class qorZorvaFloorPlanLinkScope
{
    const string RefusedPrefix = "floor plan: a link that is not http or https is not opened: ";
    const float PressedAlpha = 0.5f;

    readonly string address;
    readonly qorIGui3dButtonController button;

    public qorZorvaFloorPlanLinkScope(string address, qorIGui3dButtonController button)
    {
        this.address = address;
        this.button = button;
    }

    public string Address { get { return address; } }

    /// <summary>True for an absolute http or https address with a host.</summary>
    public static bool IsWebAddress(string address)
    {
        Uri uri;
        if (string.IsNullOrEmpty(address) || !Uri.TryCreate(address.Trim(), UriKind.Absolute, out uri))
            return false;
        return (uri.Scheme == Uri.UriSchemeHttp || uri.Scheme == Uri.UriSchemeHttps) && uri.Host.Length > 0;
    }

    public void OnClicked(qorIGui3dButtonController clicked)
    {
        Open();
    }

    /// <summary>Opens the address with the system.</summary>
    public void Open()
    {
        if (!IsWebAddress(address))
        {
            qorUtility.LogWarning(RefusedPrefix + address);
            return;
        }
        Application.OpenURL(address.Trim());
    }

    public void OnLinkPressed(qorIGui3dButtonController pressed)
    {
        SetAlpha(PressedAlpha);
    }

    public void OnLinkReleased(qorIGui3dButtonController released)
    {
        SetAlpha(1f);
    }

    void SetAlpha(float alpha)
    {
        qorIGui3dMaterialRenderer surface = button.GetItem().GetMaterialRenderer();
        Color color = surface.GetColor();
        color.a = alpha;
        surface.SetColor(color);
    }
}

/// <summary>
/// A presence element: on every ranging report it tells the server whether the configured beacon
/// is in range (1) or not (0).
/// </summary>
public class qorZorvaFloorPlanBeaconScope
{
    readonly qorZorvaFloorPlanController plan;
    readonly int parameterId;
    readonly string uuid;
    readonly int major;
    readonly int minor;

    public qorZorvaFloorPlanBeaconScope(qorZorvaFloorPlanController plan, int parameterId, string uuid, int major, int minor)
    {
        this.plan = plan;
        this.parameterId = parameterId;
        this.uuid = uuid;
        this.major = major;
        this.minor = minor;
    }

    public bool IsPresent(List<Beacon> beacons)
    {
        if (beacons == null)
            return false;
        foreach (Beacon beacon in beacons)
        {
            if (beacon.UUID == uuid && beacon.major == major && beacon.minor == minor && beacon.accuracy != 0.0 && beacon.RSSI != 0)
                return true;
        }
        return false;
    }

    public void OnBeaconsRanged(qorIIBeaconReceiverController receiver, List<Beacon> beacons)
    {
        byte present = IsPresent(beacons) ? (byte)1 : (byte)0;
        DriverUqam driver = plan.ConnectedDriver();
        if (driver != null)
            driver.SessionClient.SendByteValue(parameterId, present, false);
    }
}
