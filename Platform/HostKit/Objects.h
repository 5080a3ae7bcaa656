#pragma once
// Counted objects of the host: an object lives while it is retained (one count at creation) and
// deletes itself at its last release. Errors carry a code and two texts, notifications a name,
// the object that posted them and their user information. Any thread may retain and release.

#include <atomic>
#include <string>

#include "Platform/HostKit/Application.h"

class HostObject
{
public:
    HostObject() = default;
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;

    HostObject* Retain()
    {
        m_Count.fetch_add(1, std::memory_order_relaxed);
        return this;
    }
    void Release()
    {
        if (m_Count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int RetainCount() const { return m_Count.load(); }

protected:
    virtual ~HostObject() = default;

private:
    std::atomic<int> m_Count{1};
};

class HostError : public HostObject
{
public:
    HostError(long code, std::string description, std::string failureReason)
        : m_Code(code), m_Description(std::move(description)), m_FailureReason(std::move(failureReason))
    {
    }
    long Code() const { return m_Code; }
    const std::string& LocalizedDescription() const { return m_Description; }
    const std::string& LocalizedFailureReason() const { return m_FailureReason; }

private:
    long m_Code;
    std::string m_Description;
    std::string m_FailureReason;
};

class HostNotification : public HostObject
{
public:
    HostNotification(std::string name, const void* object, ShellDictionary userInfo, const void* item = nullptr)
        : m_Name(std::move(name)), m_Object(object), m_UserInfo(std::move(userInfo)), m_Item(item)
    {
    }
    const std::string& Name() const { return m_Name; }
    const void* PostingObject() const { return m_Object; }
    const ShellDictionary& UserInfo() const { return m_UserInfo; }
    // What the notification carries when that is no text dictionary (a received notification, a
    // device token, an error), valid while observers run; null otherwise. The name says its type.
    const void* Item() const { return m_Item; }

private:
    std::string m_Name;
    const void* m_Object;
    ShellDictionary m_UserInfo;
    const void* m_Item;
};
