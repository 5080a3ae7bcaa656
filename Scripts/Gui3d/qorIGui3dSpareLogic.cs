/// <summary>A kind that no class implements.</summary>
public interface qorIGui3dSpareLogic : qorIGui3dController
{
}
