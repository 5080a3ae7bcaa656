/// <summary>One stored connection profile of the login panel.</summary>
public class qorServerProfileRecord
{
    const string CreateStatement =
        "CREATE TABLE IF NOT EXISTS server_profile (name TEXT, address TEXT, user TEXT, password TEXT, selected INTEGER)";

    public string Name { get; set; }
    public string Address { get; set; }
    public string User { get; set; }
    public string Password { get; set; }
    public int Selected { get; set; }
    // Loaded without its password: the stored one could not be read (its key lost or set aside, the row altered).
    public bool PasswordUnreadable { get; set; }

    public static string CreateTableStatement()
    {
        return CreateStatement;
    }
}
