namespace qor.Zorva
{
    public interface IResourceDownload
    {
        bool IsComplete { get; }
        int State { get; }
        string Status { get; }
        long H { get; }
        long F { get; }
        float Progress { get; }
        string A { get; }
        string C { get; }
        string D { get; }
        IResourceDownload Clone();
    }
}
