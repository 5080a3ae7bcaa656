/// <summary>The text mesh of an item: the label that every controller creates.</summary>
public interface qorIGui3dTextRenderer
{
}
