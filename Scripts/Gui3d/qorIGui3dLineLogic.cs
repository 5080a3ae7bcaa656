/// <summary>
/// A drag handle: while a drag from it lasts, a line runs from its centre to the point under the
/// finger. It keeps two references for whoever made it and never reads them.
/// </summary>
public interface qorIGui3dLineLogic : qorIGui3dController
{
    object GetOwner();
    void SetOwner(object owner);
    object GetUserData();
    void SetUserData(object userData);
}
