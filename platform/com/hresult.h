#ifndef KVR_PLATFORM_COM_HRESULT_H
#define KVR_PLATFORM_COM_HRESULT_H

// Result codes: negative is failure, zero or positive success.

#include "com/types.h"

#include <string>

using HRESULT = int32_t;

constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}

namespace com {

// A failure code from its unsigned hexadecimal form.
constexpr HRESULT FailureCode(uint32_t code)
{
    // The bit pattern is kept and only its reading changes: 0x80004005 becomes -2147467259.
    return static_cast<HRESULT>(code);
}

} // namespace com

constexpr HRESULT S_OK = 0;
// Counts as success, so SUCCEEDED cannot tell it from S_OK. Where it carries an answer, as in
// IOleInPlaceSite::CanInPlaceActivate, which refuses with it, compare with S_OK instead.
constexpr HRESULT S_FALSE = 1;

constexpr HRESULT E_NOTIMPL = com::FailureCode(0x80004001u);
constexpr HRESULT E_NOINTERFACE = com::FailureCode(0x80004002u);
constexpr HRESULT E_POINTER = com::FailureCode(0x80004003u);
constexpr HRESULT E_FAIL = com::FailureCode(0x80004005u);
constexpr HRESULT E_UNEXPECTED = com::FailureCode(0x8000FFFFu);
// This code and the next two equal HRESULT_FROM_WIN32 of 5, 14 and 87, so a converted system error
// can compare equal to them.
constexpr HRESULT E_ACCESSDENIED = com::FailureCode(0x80070005u);
constexpr HRESULT E_OUTOFMEMORY = com::FailureCode(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = com::FailureCode(0x80070057u);

constexpr HRESULT DISP_E_UNKNOWNINTERFACE = com::FailureCode(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = com::FailureCode(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = com::FailureCode(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = com::FailureCode(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = com::FailureCode(0x80020006u);
constexpr HRESULT DISP_E_BADVARTYPE = com::FailureCode(0x80020008u);
constexpr HRESULT DISP_E_EXCEPTION = com::FailureCode(0x80020009u);
constexpr HRESULT DISP_E_OVERFLOW = com::FailureCode(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = com::FailureCode(0x8002000Bu);
constexpr HRESULT DISP_E_BADPARAMCOUNT = com::FailureCode(0x8002000Eu);

constexpr HRESULT TYPE_E_INVDATAREAD = com::FailureCode(0x80028018u);
constexpr HRESULT TYPE_E_REGISTRYACCESS = com::FailureCode(0x8002801Cu);
constexpr HRESULT TYPE_E_LIBNOTREGISTERED = com::FailureCode(0x8002801Du);
constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = com::FailureCode(0x8002802Bu);
constexpr HRESULT TYPE_E_CANTLOADLIBRARY = com::FailureCode(0x80029C4Au);

constexpr HRESULT STG_E_INVALIDFUNCTION = com::FailureCode(0x80030001u);
constexpr HRESULT STG_E_INVALIDPOINTER = com::FailureCode(0x80030009u);
constexpr HRESULT STG_E_WRITEFAULT = com::FailureCode(0x8003001Du);
constexpr HRESULT STG_E_READFAULT = com::FailureCode(0x8003001Eu);
constexpr HRESULT STG_E_MEDIUMFULL = com::FailureCode(0x80030070u);

constexpr HRESULT OLEOBJ_E_INVALIDVERB = com::FailureCode(0x80040181u);

constexpr HRESULT CLASS_E_NOAGGREGATION = com::FailureCode(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = com::FailureCode(0x80040111u);

constexpr HRESULT REGDB_E_READREGDB = com::FailureCode(0x80040150u);
constexpr HRESULT REGDB_E_WRITEREGDB = com::FailureCode(0x80040151u);
constexpr HRESULT REGDB_E_KEYMISSING = com::FailureCode(0x80040152u);
constexpr HRESULT REGDB_E_INVALIDVALUE = com::FailureCode(0x80040153u);
constexpr HRESULT REGDB_E_CLASSNOTREG = com::FailureCode(0x80040154u);

// Interface-specific codes: the registration exports and the connection
// points share the same numbers.
constexpr HRESULT SELFREG_E_TYPELIB = com::FailureCode(0x80040200u);
constexpr HRESULT SELFREG_E_CLASS = com::FailureCode(0x80040201u);
// Equal to SELFREG_E_TYPELIB, as the next code is to SELFREG_E_CLASS. A switch cannot have a case
// for both names of a pair, and only the call that returned the number tells which meaning
// applies.
constexpr HRESULT CONNECT_E_NOCONNECTION = com::FailureCode(0x80040200u);
constexpr HRESULT CONNECT_E_ADVISELIMIT = com::FailureCode(0x80040201u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = com::FailureCode(0x80040202u);

// System error numbers (win_types.h) as result codes, for what goes wrong
// with files.
constexpr HRESULT HRESULT_FROM_WIN32(uint32_t error)
{
    // Zero is kept apart because the OR would turn "no error" into the failure 0x80070000.
    // Otherwise the low 16 bits go under the 0x8007 prefix: 193 is 0xC1 and gives 0x800700C1. The
    // mask stops higher bits of error from altering that prefix.
    return error == 0 ? S_OK : com::FailureCode(0x80070000u | (error & 0xFFFFu));
}

constexpr HRESULT CO_E_CLASSSTRING = com::FailureCode(0x800401F3u);
// OpenServerLibrary answers this for any dlopen failure, so the file may exist and still lack a
// dependency or a symbol.
constexpr HRESULT CO_E_DLLNOTFOUND = com::FailureCode(0x800401F8u);
constexpr HRESULT CO_E_ERRORINDLL = com::FailureCode(0x800401F9u);

namespace com {

// The symbolic name of a code ("E_POINTER"), or null for an unknown code. The
// shared interface-specific numbers answer their registration names.
const char* HresultName(HRESULT hr);

// "0x80004003 (E_POINTER)", or the number alone for an unknown code.
std::string DescribeHresult(HRESULT hr);

} // namespace com

#endif
