/*
 * Moves a control's persistent values one at a time through a stream reader, a stream writer or
 * plain assignment of defaults, so one sequence of calls serves loading, saving and resetting. The
 * PX_ functions forward to whichever exchange they are given and answer FALSE for null. The stream
 * exchanges check the status after each transfer and record trouble through Reject, after which
 * their later calls answer FALSE too.
 */
#include "prop_exchange.h"

void CPropExchange::Reject(HRESULT code, const std::string& reason)
{
    // Later transfers meet the same failed stream and come here again; keeping the first reason
    // names the value where the trouble began.
    if (Failed())
        return;
    failureCode = code;
    failure = reason;
}

BOOL PX_Bool(CPropExchange* px, const char* name, BOOL& value, BOOL defaultValue)
{
    return px ? px->ExchangeBool(name, value, defaultValue) : FALSE;
}

BOOL PX_Long(CPropExchange* px, const char* name, LONG& value, LONG defaultValue)
{
    return px ? px->ExchangeLong(name, value, defaultValue) : FALSE;
}

BOOL PX_ULong(CPropExchange* px, const char* name, ULONG& value, ULONG defaultValue)
{
    return px ? px->ExchangeULong(name, value, defaultValue) : FALSE;
}

BOOL CStreamLoadExchange::Check(const char* name)
{
    if (FAILED(reader.Status()))
        Reject(reader.Status(), std::string("the record ends before \"") + name + "\"");
    return Failed() ? FALSE : TRUE;
}

BOOL CStreamLoadExchange::ExchangeVersion(DWORD& version, DWORD, BOOL)
{
    version = reader.U32();
    return Check("version");
}

BOOL CStreamLoadExchange::ExchangeBool(const char* name, BOOL& value, BOOL)
{
    uint8_t stored = reader.U8();
    if (!Check(name))
        return FALSE;
    // Rejected before the assignment, so a byte such as 2 leaves the caller's value as it was.
    if (stored > 1) {
        Reject(E_INVALIDARG, std::string("\"") + name + "\" holds " + std::to_string(stored) + ", not 0 or 1");
        return FALSE;
    }
    value = stored;
    return TRUE;
}

BOOL CStreamLoadExchange::ExchangeLong(const char* name, LONG& value, LONG)
{
    // Assigned before the check, so a failed read overwrites the caller's value too.
    value = reader.I32();
    return Check(name);
}

BOOL CStreamLoadExchange::ExchangeULong(const char* name, ULONG& value, ULONG)
{
    value = reader.U32();
    return Check(name);
}

BOOL CStreamSaveExchange::Check()
{
    if (FAILED(writer.Status()))
        Reject(writer.Status(), "the stream cannot be written");
    return Failed() ? FALSE : TRUE;
}

BOOL CStreamSaveExchange::ExchangeVersion(DWORD& version, DWORD defaultVersion, BOOL convert)
{
    writer.U32(convert ? defaultVersion : version);
    return Check();
}

BOOL CStreamSaveExchange::ExchangeBool(const char*, BOOL& value, BOOL)
{
    // A nonzero BOOL is stored as 1 because loading refuses greater bytes: -1 goes out as 1.
    writer.U8(value ? 1 : 0);
    return Check();
}

BOOL CStreamSaveExchange::ExchangeLong(const char*, LONG& value, LONG)
{
    writer.I32(value);
    return Check();
}

BOOL CStreamSaveExchange::ExchangeULong(const char*, ULONG& value, ULONG)
{
    writer.U32(value);
    return Check();
}

BOOL CResetExchange::ExchangeVersion(DWORD& version, DWORD defaultVersion, BOOL)
{
    version = defaultVersion;
    return TRUE;
}

BOOL CResetExchange::ExchangeBool(const char*, BOOL& value, BOOL defaultValue)
{
    value = defaultValue;
    return TRUE;
}

BOOL CResetExchange::ExchangeLong(const char*, LONG& value, LONG defaultValue)
{
    value = defaultValue;
    return TRUE;
}

BOOL CResetExchange::ExchangeULong(const char*, ULONG& value, ULONG defaultValue)
{
    value = defaultValue;
    return TRUE;
}
