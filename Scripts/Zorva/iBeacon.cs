using System;
using System.Runtime.InteropServices;
using VaravEngine;

/// <summary>The parameters the device advertises as a beacon, set in the scene, and the plugin's advertising calls.</summary>
public class iBeacon : MonoBehaviour
{
    public string UUID;
    public string regionIdentifier;
    public bool newUUID;
    public int major;
    public int minor;

    static iBeacon instance;

    [DllImport("__Internal")]
    static extern void InitBeaconServer(string uuid, string regionIdentifier, [MarshalAs(UnmanagedType.I1)] bool logging, int major, int minor);

    [DllImport("__Internal")]
    static extern void Transmit([MarshalAs(UnmanagedType.I1)] bool on);

    void Awake()
    {
        RegisterInstance();
    }

    void RegisterInstance()
    {
        instance = this;
    }

    /// <summary>Fails while no transmitter has registered itself.</summary>
    public static void InitServer()
    {
        InitBeaconServer(instance.UUID, instance.regionIdentifier, true, instance.major, instance.minor);
    }

    public static void TransmitOn()
    {
        Transmit(true);
    }

    public static void TransmitOff()
    {
        Transmit(false);
    }

    /// <summary>In the editor, a set flag asks for a fresh random UUID; on a device nothing happens.</summary>
    void OnValidate()
    {
        RenewUuidInEditor();
    }

    void RenewUuidInEditor()
    {
        if (!Application.isEditor || !newUUID)
            return;
        newUUID = false;
        UUID = Guid.NewGuid().ToString("D");
    }

    void Start()
    {
    }
}
