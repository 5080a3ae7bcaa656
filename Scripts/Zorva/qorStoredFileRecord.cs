/// <summary>One downloaded configuration file: its name and the digest it was downloaded under.</summary>
public class qorStoredFileRecord
{
    const string CreateStatement = "CREATE TABLE IF NOT EXISTS stored_file (name TEXT, digest TEXT)";

    public string Name { get; set; }
    public string Digest { get; set; }

    public static string CreateTableStatement()
    {
        return CreateStatement;
    }
}
