using System;
using Mono.Data.Sqlite;
using qor.Zorva;

/// <summary>
/// Reads the configuration files the driver downloads, SQLite databases made by the server: the
/// plan description and the stored images and resources. A missing file is a failure, not a new
/// empty database; every file is opened guarded (qorConfigurationDatabase), so that one holding
/// anything that runs a query of its own, or values past the bounds, is refused and logged.
/// </summary>
public static class qorConfigurationReader
{
    const string TextQuery = "SELECT " + ServerLinkConstants.ConfigurationPlanColumn + " FROM " +
        ServerLinkConstants.ConfigurationPlanTable + " ORDER BY rowid";
    const string ImageQuery = "SELECT " + ServerLinkConstants.ConfigurationDataColumn + " FROM " +
        ServerLinkConstants.ConfigurationImageTable + " WHERE " + ServerLinkConstants.ConfigurationKeyColumn +
        " = @key ORDER BY rowid";
    const string ResourceQuery = "SELECT " + ServerLinkConstants.ConfigurationDataColumn + " FROM " +
        ServerLinkConstants.ConfigurationResourceTable + " WHERE " + ServerLinkConstants.ConfigurationKeyColumn +
        " = @key ORDER BY rowid";
    const string KeyParameter = "@key";
    const string NotTextFormat = "the plan description is not text but {0}";
    const string NotBytesFormat = "the stored value of {0} is not a byte array but {1}";

    public static string ReadText(string path)
    {
        string result = string.Empty;
        try
        {
            using (qorConfigurationDatabase.Guarded db = qorConfigurationDatabase.Open(path, qorConfigurationDatabase.MaxPlanTextBytes))
            using (SqliteCommand query = db.Command(TextQuery))
            {
                using (SqliteDataReader reader = query.ExecuteReader())
                {
                    while (reader.Read())
                    {
                        if (reader.FieldCount < 1)
                            continue;
                        object value = reader.GetValue(0);
                        string text = value as string;
                        if (text == null)
                            throw new InvalidCastException(string.Format(NotTextFormat, TypeName(value)));
                        result = text;
                    }
                }
            }
        }
        catch (Exception e)
        {
            qorUtility.LogError(qorUtility.Describe(e));
        }
        return result;
    }

    public static byte[] ReadRows(string path, string key, bool selector)
    {
        Exception failure;
        byte[] result = ReadRows(path, key, selector, out failure);
        if (failure != null)
            qorUtility.LogError(qorUtility.Describe(failure));
        return result;
    }

    /// <summary>
    /// As <see cref="ReadRows(string, string, bool)"/>, the failure handed back instead of logged:
    /// for a thread beside the frames, whose caller logs it on the frame.
    /// </summary>
    public static byte[] ReadRows(string path, string key, bool selector, out Exception failure)
    {
        byte[] result = null;
        failure = null;
        try
        {
            using (qorConfigurationDatabase.Guarded db = qorConfigurationDatabase.Open(path, qorConfigurationDatabase.MaxValueBytes))
            using (SqliteCommand query = db.Command(selector ? ImageQuery : ResourceQuery))
            {
                query.Parameters.AddWithValue(KeyParameter, key);
                using (SqliteDataReader reader = query.ExecuteReader())
                {
                    while (reader.Read())
                    {
                        object value = reader.GetValue(0);
                        if (value == null || value is DBNull)
                        {
                            result = null;
                            continue;
                        }
                        byte[] bytes = value as byte[];
                        if (bytes == null)
                            throw new InvalidCastException(string.Format(NotBytesFormat, key, TypeName(value)));
                        result = bytes.Length > 0 ? bytes : null;
                    }
                }
            }
        }
        catch (Exception e)
        {
            failure = e;
        }
        return result;
    }

    static string TypeName(object value)
    {
        return value == null ? "null" : value.GetType().Name;
    }
}
