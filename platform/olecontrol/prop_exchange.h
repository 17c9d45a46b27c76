#ifndef KVR_OLECONTROL_PROP_EXCHANGE_H
#define KVR_OLECONTROL_PROP_EXCHANGE_H

// Property exchange: one DoPropExchange function of the control loads its
// persistent properties, saves them or resets them to their defaults,
// depending on the exchange it is given. In the binary stream form the
// values follow each other in the order of the exchange, little-endian:
// a version as u32, longs as i32, booleans as one byte (1 for TRUE).

#include "com/stream.h"

#include <string>

class CPropExchange {
public:
    virtual ~CPropExchange() = default;

    // True for loading and resetting: the exchange writes the members.
    virtual BOOL IsLoading() const = 0;
    // Loading reads the stored version into version; saving writes
    // defaultVersion when convert is set, else version; resetting sets
    // version to defaultVersion.
    virtual BOOL ExchangeVersion(DWORD& version, DWORD defaultVersion, BOOL convert) = 0;
    virtual BOOL ExchangeBool(const char* name, BOOL& value, BOOL defaultValue) = 0;
    virtual BOOL ExchangeLong(const char* name, LONG& value, LONG defaultValue) = 0;
    virtual BOOL ExchangeULong(const char* name, ULONG& value, ULONG defaultValue) = 0;

    // A loaded value that cannot be right, or a stream that fails: the
    // exchange fails with code; the first failure is kept.
    void Reject(HRESULT code, const std::string& reason);
    bool Failed() const { return FAILED(failureCode); }
    HRESULT FailureCode() const { return failureCode; }
    const std::string& Failure() const { return failure; }

private:
    HRESULT failureCode = S_OK;
    std::string failure;
};

BOOL PX_Bool(CPropExchange* px, const char* name, BOOL& value, BOOL defaultValue);
BOOL PX_Long(CPropExchange* px, const char* name, LONG& value, LONG defaultValue);
BOOL PX_ULong(CPropExchange* px, const char* name, ULONG& value, ULONG defaultValue);

// Reads the values from a stream; a record that ends early or holds a
// boolean byte other than 0 or 1 fails, and nothing past the record's end
// is read.
class CStreamLoadExchange : public CPropExchange {
public:
    explicit CStreamLoadExchange(IStream* stream) : reader(stream) {}

    BOOL IsLoading() const override { return TRUE; }
    BOOL ExchangeVersion(DWORD& version, DWORD defaultVersion, BOOL convert) override;
    BOOL ExchangeBool(const char* name, BOOL& value, BOOL defaultValue) override;
    BOOL ExchangeLong(const char* name, LONG& value, LONG defaultValue) override;
    BOOL ExchangeULong(const char* name, ULONG& value, ULONG defaultValue) override;

private:
    BOOL Check(const char* name);
    com::StreamReader reader;
};

// Writes the values to a stream.
class CStreamSaveExchange : public CPropExchange {
public:
    explicit CStreamSaveExchange(IStream* stream) : writer(stream) {}

    BOOL IsLoading() const override { return FALSE; }
    BOOL ExchangeVersion(DWORD& version, DWORD defaultVersion, BOOL convert) override;
    BOOL ExchangeBool(const char* name, BOOL& value, BOOL defaultValue) override;
    BOOL ExchangeLong(const char* name, LONG& value, LONG defaultValue) override;
    BOOL ExchangeULong(const char* name, ULONG& value, ULONG defaultValue) override;
    HRESULT Status() const { return writer.Status(); }

private:
    BOOL Check();
    com::StreamWriter writer;
};

// Gives every value its default.
class CResetExchange : public CPropExchange {
public:
    BOOL IsLoading() const override { return TRUE; }
    BOOL ExchangeVersion(DWORD& version, DWORD defaultVersion, BOOL convert) override;
    BOOL ExchangeBool(const char* name, BOOL& value, BOOL defaultValue) override;
    BOOL ExchangeLong(const char* name, LONG& value, LONG defaultValue) override;
    BOOL ExchangeULong(const char* name, ULONG& value, ULONG defaultValue) override;
};

#endif
