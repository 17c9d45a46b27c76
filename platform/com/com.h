#ifndef KVR_PLATFORM_COM_COM_H
#define KVR_PLATFORM_COM_COM_H

// The component layer as a whole: the interfaces and types a container or a
// server uses, activation, the registry and the server helpers.

#include "com/activation.h"
#include "com/bitmap_resource.h"
#include "com/bstr.h"
#include "com/class_factory.h"
#include "com/connection_point_impl.h"
#include "com/connection_points.h"
#include "com/dispatch.h"
#include "com/dispatch_table.h"
#include "com/error.h"
#include "com/factory.h"
#include "com/guid.h"
#include "com/hresult.h"
#include "com/object.h"
#include "com/ole_site.h"
#include "com/persist.h"
#include "com/ptr.h"
#include "com/registration.h"
#include "com/registry.h"
#include "com/resource.h"
#include "com/server_module.h"
#include "com/stream.h"
#include "com/type_library.h"
#include "com/types.h"
#include "com/unknown.h"
#include "com/variant.h"
#include "com/version_info.h"

#endif
