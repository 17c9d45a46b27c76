#ifndef KVR_FUZZ_FUZZ_CONTROL_H
#define KVR_FUZZ_FUZZ_CONTROL_H

// The demo control, made by its class factory in this process once per
// fuzzing process (building its design costs more than most inputs) and
// kept until exit. Inputs start it afresh with InitNew.

#include "com/com.h"

#include <string>
#include <vector>

class CdemoCtrl;

IDispatch* FuzzControlDispatch();
CdemoCtrl* FuzzControl();

// The control's record after InitNew.
const std::vector<uint8_t>& DefaultRecord();

// The registry file after the control's server registered itself in this
// process (the entries name this program).
std::string RegisteredEntries();

#endif
