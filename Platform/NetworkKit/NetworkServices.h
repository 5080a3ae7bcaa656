#pragma once
// The kit's clients of the outside services, on our own wire protocol: opening NAT to a peer known
// by its GUID through a facilitator, asking a tester what NAT this side is behind, and a
// lightweight table database (update, query and remove a row). The services that answer them are
// test tools of ours (Tools/NetworkServices); nothing here speaks to anybody else's.
//
// Every request goes over an established kit connection; every answer is an ordinary packet whose
// first byte is its id, so the caller takes it from Receive like any other.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/NetworkKit/NetworkKit.h"

namespace NetworkKit
{
enum ServiceMessageId : uint8_t
{
    // Client to facilitator: open NAT to a GUID (uint64 GUID follows).
    kIdNatOpenRequest = 66,
    // Facilitator to client: the target (uint64 GUID follows) is not connected to the facilitator.
    kIdNatTargetNotConnected = 69,
    // Facilitator to client: the target did not take part.
    kIdNatTargetUnresponsive = 71,
    // Facilitator to client: the attempt failed.
    kIdNatPunchFailed = 73,
    // Facilitator to both sides: byte 1 set for the side that asked, then the other side's address
    // (bitwise-complemented IPv4, port, network order) and its GUID.
    kIdNatPunchSucceeded = 74,
    kIdDatabaseQueryTable = 75,
    kIdDatabaseUpdateRow = 76,
    kIdDatabaseRemoveRow = 77,
    kIdDatabaseQueryReply = 78,
    kIdDatabaseNoSuchTable = 79,
    kIdDatabaseWrongPassword = 80,
    // Client to tester: tell me my NAT type.
    kIdNatTypeRequest = 107,
    // Tester to client: byte 1 is the NAT type code.
    kIdNatTypeDetected = 108,
};

// An address as the engine's messages carry it: 32 bits of the bitwise complement of the IPv4
// bytes, then the port, both in network order.
void WriteAddress(BitStream& stream, const Address& address);
bool ReadAddress(BitStream& stream, Address& address);

// ---- NAT punch-through ---------------------------------------------------------------------------

class NatPunchthroughClient : public Plugin
{
public:
    // Asks the facilitator (connected to the peer) to open NAT to the GUID.
    static bool OpenNat(Peer& peer, uint64_t guid, const Address& facilitator);
};

struct NatPunchResult
{
    bool weAsked = false;
    Address remote;
    uint64_t remoteGuid = kUnassignedGuid;
};
// Reads a 74 packet; false when it is too short.
bool ReadNatPunchResult(const Packet& packet, NatPunchResult& result);
Packet MakeNatPunchResult(bool weAsked, const Address& remote, uint64_t remoteGuid);

// ---- NAT-type detection --------------------------------------------------------------------------

enum NatTypeCode : uint8_t
{
    kNatNone = 0,
    kNatFullCone = 1,
    kNatAddressRestricted = 2,
    kNatPortRestricted = 3,
    kNatSymmetric = 4,
};

class NatTypeDetectionClient : public Plugin
{
public:
    // Asks the tester (connected to the peer) for this side's NAT type; the answer is a 108.
    static bool DetectNatType(Peer& peer, const Address& tester);
};

// ---- Lightweight database ------------------------------------------------------------------------

enum DatabaseCellType : uint8_t
{
    kCellNumeric = 0,
    kCellText = 1,
    kCellBytes = 2,
};

struct DatabaseCell
{
    std::string column;
    DatabaseCellType type = kCellNumeric;
    double numeric = 0;
    std::string text;
    std::vector<uint8_t> bytes;

    static DatabaseCell Numeric(const std::string& column, double value);
    static DatabaseCell Text(const std::string& column, const std::string& value);
    static DatabaseCell Bytes(const std::string& column, const std::vector<uint8_t>& value);
};

// A table as a query returns it: its columns and, for each row, a value or nothing per column.
struct DatabaseTable
{
    struct Column
    {
        std::string name;
        DatabaseCellType type = kCellNumeric;
    };
    struct Value
    {
        bool present = false;
        double numeric = 0;
        std::string text;
        std::vector<uint8_t> bytes;
    };
    struct Row
    {
        uint32_t rowId = 0;
        std::vector<Value> values;
    };
    std::vector<Column> columns;
    std::vector<Row> rows;
};

// The table after a 78's id byte. Every count and length is checked against what the packet still
// holds; false for a table that does not fit in it.
bool ReadDatabaseTable(BitStream& stream, DatabaseTable& table);
void WriteDatabaseTable(BitStream& stream, const DatabaseTable& table);

// Requests: 76, 75 and 77, each with the 3-byte protocol tag after the id (the remove row has
// none).
struct DatabaseUpdate
{
    std::string table;
    std::string password;
    uint8_t mode = 1;
    bool hasRowId = false;
    uint32_t rowId = 0;
    std::vector<DatabaseCell> cells;
};
struct DatabaseRemove
{
    std::string table;
    std::string password;
    uint32_t rowId = 0;
};
struct DatabaseQuery
{
    std::string table;
    std::string password;
};

// Attached to a peer with a server address set, the client takes every packet from that address
// out of the peer's stream (as the peer takes it in) and holds it for TakePackets, so the
// database's answers reach the one who asked even on a peer that others read.
class LightweightDatabaseClient : public Plugin
{
public:
    void SetServerAddress(const Address& server);
    Address GetServerAddress() const;
    bool OnReceive(const Packet& packet) override;
    std::vector<Packet> TakePackets();

    void SetProtocolTag(const uint8_t tag[3]);
    const uint8_t* GetProtocolTag() const { return m_Tag; }

    bool UpdateRow(Peer& peer, const Address& server, const DatabaseUpdate& update) const;
    bool QueryTable(Peer& peer, const Address& server, const DatabaseQuery& query) const;
    bool RemoveRow(Peer& peer, const Address& server, const DatabaseRemove& remove) const;

    void WriteUpdate(BitStream& stream, const DatabaseUpdate& update) const;
    void WriteQuery(BitStream& stream, const DatabaseQuery& query) const;
    static void WriteRemove(BitStream& stream, const DatabaseRemove& remove);

private:
    uint8_t m_Tag[3] = {2, 0, 0};
    mutable std::mutex m_Lock;
    Address m_Server;
    std::vector<Packet> m_Inbox;
};

// The server's side of the requests, after the id byte; false for a request that does not fit.
bool ReadDatabaseUpdate(BitStream& stream, uint8_t tag[3], DatabaseUpdate& update);
bool ReadDatabaseQuery(BitStream& stream, uint8_t tag[3], DatabaseQuery& query);
bool ReadDatabaseRemove(BitStream& stream, DatabaseRemove& remove);
} // namespace NetworkKit
