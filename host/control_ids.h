#ifndef KVR_HOST_CONTROL_IDS_H
#define KVR_HOST_CONTROL_IDS_H

#include "com/dispatch.h"
#include "com/guid.h"

// The identities of the ADI control the form sites (KALVORINACTIVEXLib.demo).
extern const CLSID CLSID_demo;
extern const IID DIID__DdemoEvents;

// The members the form calls, by dispatch identifier.
constexpr DISPID DISPID_Calculate = 6;
constexpr DISPID DISPID_SetADIRollPitch = 9;
constexpr DISPID DISPID_ShowProperty = 10;

#endif
