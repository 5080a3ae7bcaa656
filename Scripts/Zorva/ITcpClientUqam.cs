namespace qor.Zorva
{
    /// <summary>
    /// Every request the application can send to the server. Each builds one frame and queues it on
    /// the session's upstream connection; failures are logged, and a request made while the session
    /// is not connected is dropped.
    /// </summary>
    public interface ITcpClientUqam
    {
        void SendFrame(IFrame frame);
        void SendMessage01();
        void QueryValue(uint id);
        void SendMessage02(uint value);
        void SendMessage23(uint value);
        void SendMessage04(uint value);
        void SendUserName(string name);
        void SendUserLogin(string name, string secondText);
        void RequestConfigurationDigest();
        void SendMessage08();
        void SendMessage09();
        void SendMessage11(string text);
        void SendMessage10(string text);
        void SendMessage13(string text);
        void SendMessage12(string text);
        void SendMessage15(string text);
        void SendMessage16(string first, string second);
        void RequestConfigurationName();
        void SendMessage28();
        void SendMessage18(ulong value);
        void SendMessage19();
        void SendKeepAlive();
        void SendMessage24(string text);
        void UploadFilePiece(string name, string path, int offset, int count);
        void RequestConfiguration(string localPath, string digest);
        void NotSupported(object first, object second);
        void SendMessage22(string text, int number);
        void SendMessage25(string text);
        void ForwardFrame(IFrame frame);
        void SendByteValue(int id, byte value, bool flag);
        void SendFloatValue(int id, float value, bool flag);
        void SendUInt32Value(int id, uint value, bool flag);
        void SendStringValue(int id, string value, bool flag);
        void SendBytesValue(int id, byte[] value, bool flag);
    }
}
